import packageInfo from "../../../package.json";
import { Card, Icon } from "../../ui";
import { CARD_WIDTH } from "./layout";

export function AboutSection() {
  return (
    <Card title="About" maxWidth={CARD_WIDTH}>
      <div className="settings-about">
        <Icon name="eye" size={40} className="settings-about__icon" />
        <div>
          <p className="settings-about__name">Corvanta {packageInfo.version}</p>
          <p className="muted settings-about__line">Reaction time and visual field screening on a calibrated display.</p>
        </div>
      </div>
      <table className="settings-table settings-table--about">
        <tbody>
          <tr>
            <th scope="row">Records</th>
            <td>Kept in one file on this computer. Nothing is uploaded.</td>
          </tr>
          <tr>
            <th scope="row">Timing</th>
            <td>Stimuli are drawn frame by frame; reaction times are measured to 1 ms.</td>
          </tr>
        </tbody>
      </table>
      <p className="muted settings-note">Back up the data file regularly and keep a copy away from this computer.</p>
      <p className="muted settings-note">Results support clinical judgement; they are not a diagnosis on their own.</p>
    </Card>
  );
}
