import { useState } from "react";
import { PageHeader } from "../../ui";
import { AboutSection } from "./AboutSection";
import { AppearanceSection } from "./AppearanceSection";
import { CalibrationSection } from "./CalibrationSection";
import { ClinicSection } from "./ClinicSection";
import { ConfirmDialog, type PendingAction } from "./ConfirmDialog";
import { DataSection, ResetSection } from "./DataSection";
import "./settings.css";

export function SettingsPage() {
  const [pending, setPending] = useState<PendingAction | null>(null);

  return (
    <div className="settings-page">
      <PageHeader title="Settings" subtitle="Clinic details, display calibration, appearance and your data." />
      <div className="stack">
        <ClinicSection />
        <CalibrationSection />
        <AppearanceSection />
        <DataSection onRestoreChosen={(source) => setPending({ kind: "restore", source })} />
        <ResetSection onReset={() => setPending({ kind: "reset" })} onErase={() => setPending({ kind: "erase" })} />
        <AboutSection />
      </div>
      {pending && <ConfirmDialog action={pending} onClose={() => setPending(null)} />}
    </div>
  );
}
