// Stand-ins for the pages that are still being built; each fills the content area calmly.
import { PageHeader } from "../ui";

function ComingSoon({ title }: { title: string }) {
  return (
    <div className="placeholder-page">
      <PageHeader title={title} />
      <p className="muted">This screen is coming soon.</p>
    </div>
  );
}

export const DashboardPage = () => <ComingSoon title="Dashboard" />;
export const PatientListPage = () => <ComingSoon title="Patients" />;
export const PatientPage = () => <ComingSoon title="Patient" />;
export const NewTestPage = () => <ComingSoon title="Run Test" />;
export const SessionResultsPage = () => <ComingSoon title="Session results" />;
export const ComparePage = () => <ComingSoon title="Compare sessions" />;
export const ProtocolsPage = () => <ComingSoon title="Protocols" />;
export const SettingsPage = () => <ComingSoon title="Settings" />;
