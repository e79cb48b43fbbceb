import { describe, expect, it } from "vitest";
import { patient } from "../../testing/fixtures";
import { chartIdValue, emptyListReason, filterPatients, initialPatientForm, patientMatches } from "./patientList";

describe("patient search", () => {
  const ada = patient({ first_name: "Ada", last_name: "Lovelace", external_id: "CH-1042" });
  const noChart = patient({ first_name: "Grace", last_name: "Hopper", external_id: null });

  it.each([
    ["Ada Lov", true],
    ["ada lovelace", true],
    ["  ADA ", true],
    ["Lovelace Ada", false],
    ["1042", true],
    ["ch-10", true],
    ["a l", true],
    ["", true],
    ["   ", true],
    ["Hopper", false],
  ])("%j matches Ada Lovelace (CH-1042): %s", (search, expected) => {
    expect(patientMatches(ada, search)).toBe(expected);
  });

  it.each([
    ["nunez", "José", "Núñez"],
    ["muller", "Jürgen", "Müller"],
    ["zoe", "Zoë", "Brontë"],
    ["bjorn", "Bjørn", "Ødegård"],
    ["odegard", "Bjørn", "Ødegård"],
    ["lukasz wales", "Łukasz", "Wałęsa"],
    ["aeron", "Æron", "Dahl"],
    ["strasse", "Ida", "Straße"],
    ["dord", "Đorđe", "Petrović"],
    ["boeuf", "Anne", "Bœuf"],
    ["thora", "Þóra", "Jónsdóttir"],
    ["yildiz", "Ayşe", "Yıldız"],
    ["IŞIK", "Ayşe", "Işık"],
    ["nuñez", "José", "Nunez"],
  ])("%j finds %s %s, whatever the accents", (search, first_name, last_name) => {
    expect(patientMatches(patient({ first_name, last_name }), search)).toBe(true);
  });

  it("folds accents in the chart id too, and does not make unlike letters alike", () => {
    expect(patientMatches(patient({ external_id: "ÅR-7" }), "ar-7")).toBe(true);
    expect(patientMatches(patient({ first_name: "Nuno", last_name: "Silva" }), "ñu ")).toBe(true);
    expect(patientMatches(patient({ first_name: "Bjørn", last_name: "Dahl" }), "bjarn")).toBe(false);
  });

  it("treats a missing chart id as empty text and keeps the store's order", () => {
    expect(patientMatches(noChart, "null")).toBe(false);
    const list = [noChart, ada, patient({ id: "3", first_name: "Adam", last_name: "Smith" })];
    expect(filterPatients(list, "ada").map((p) => p.first_name)).toEqual(["Ada", "Adam"]);
  });

  it("picks the empty-state text: a search first, then the archived switch", () => {
    expect(emptyListReason("zzz", true)).toBe("no-match");
    expect(emptyListReason("  ", true)).toBe("none-including-archived");
    expect(emptyListReason("", false)).toBe("no-patients");
  });
});

describe("patient form values", () => {
  it("starts blank for a new patient and from the record for an edit, trimming nothing", () => {
    expect(initialPatientForm(null)).toEqual({ external_id: null, first_name: "", last_name: "", dob: null, notes: "" });
    const record = patient({ external_id: " A-1 ", first_name: " Ada", dob: "1990-01-15", notes: "line 1\nline 2" });
    expect(initialPatientForm(record)).toEqual({
      external_id: " A-1 ",
      first_name: " Ada",
      last_name: "Doe",
      dob: "1990-01-15",
      notes: "line 1\nline 2",
    });
    // Key order is the input's declaration order.
    expect(Object.keys(initialPatientForm(record))).toEqual(["external_id", "first_name", "last_name", "dob", "notes"]);
  });

  it("sends an emptied chart id as none, and a blank one as typed", () => {
    expect(chartIdValue("")).toBeNull();
    expect(chartIdValue(" ")).toBe(" ");
  });
});
