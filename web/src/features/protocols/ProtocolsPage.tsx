import { useState } from "react";
import { useProtocols } from "../../api";
import { errorText } from "../../lib/bridge";
import type { Protocol } from "../../lib/records";
import { Badge, DataTable, ErrorLine, OpenRow, PageHeader } from "../../ui";
import { protocolColumns } from "./columns";
import { ProtocolEditor } from "./ProtocolEditor";
import { testTypeLabel } from "./testTypes";
import "./protocols.css";

export function ProtocolsPage() {
  const protocols = useProtocols();
  const [open, setOpen] = useState<Protocol | null>(null);

  return (
    <div className="protocols-page">
      <PageHeader
        title="Protocols"
        subtitle="The tests you can run. Built-in protocols stay as they are; open one to save your own copy with other settings."
      />
      {protocols.error && <ErrorLine>Could not load the protocols: {errorText(protocols.error)}</ErrorLine>}
      {protocols.isLoading && <p className="muted">Loading protocols…</p>}
      {protocols.data && protocols.data.length === 0 && <p className="muted">No protocols are stored yet.</p>}
      {protocols.data && protocols.data.length > 0 && (
        <DataTable
          head={
            <tr>
              <th>Name</th>
              <th>Test</th>
              <th>Trials</th>
              <th>Stimulus</th>
              <th>Kind</th>
              <th aria-label="Open" />
            </tr>
          }
        >
          {protocols.data.map((protocol) => {
            const columns = protocolColumns(protocol.params_json);
            return (
              <OpenRow key={protocol.id} onOpen={() => setOpen(protocol)}>
                <td className="protocols-table__name">{protocol.name}</td>
                <td>{testTypeLabel(protocol.test_type)}</td>
                <td className="data-table__num">{columns.trials}</td>
                <td className="data-table__num">{columns.stimulus}</td>
                <td>
                  {protocol.is_builtin ? <Badge tone="primary">built-in</Badge> : <Badge tone="accent">custom</Badge>}
                </td>
                <td className="data-table__end muted protocols-table__hint">Open ›</td>
              </OpenRow>
            );
          })}
        </DataTable>
      )}
      {open && <ProtocolEditor protocol={open} onClose={() => setOpen(null)} />}
    </div>
  );
}
