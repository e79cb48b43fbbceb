// @vitest-environment jsdom
import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ChartBox, axisTick } from "./ChartFrame";
import { readChartColors } from "./chartTheme";

afterEach(cleanup);

describe("ChartBox tooltip", () => {
  it.each([
    ["the pointer comes to the chart", (box: Element) => fireEvent.pointerEnter(box)],
    ["the chart takes the focus", (box: Element) => fireEvent.focus(box)],
  ])("is left out until %s, then stays", (_when, arrive) => {
    const asked: boolean[] = [];
    const chart = (withTooltip: boolean) => {
      asked.push(withTooltip);
      return <svg />;
    };
    const { container } = render(<ChartBox height={200}>{chart}</ChartBox>);
    expect(asked.at(-1)).toBe(false);
    const box = container.querySelector(".chart-box")!;
    arrive(box);
    expect(asked.at(-1)).toBe(true);
    fireEvent.pointerLeave(box);
    fireEvent.blur(box);
    expect(asked.at(-1)).toBe(true);
  });
});

describe("axis tick labels", () => {
  it("ends the far end's label at the axis end, so it stays inside the chart", () => {
    const Tick = axisTick(readChartColors(), { endsAt: 160 });
    const anchors = [100, 160].map((value) => {
      const { container } = render(
        <svg>
          <Tick x={500} y={10} textAnchor="middle" payload={{ value }} />
        </svg>,
      );
      return container.querySelector("text")!.getAttribute("text-anchor");
    });
    expect(anchors).toEqual(["middle", "end"]);
  });
});
