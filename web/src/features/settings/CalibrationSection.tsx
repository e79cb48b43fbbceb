import { Link } from "@tanstack/react-router";
import { settingKeys, useSettingValue } from "../../api";
import { buttonClass, Card } from "../../ui";
import { CARD_WIDTH } from "./layout";
import { calibrationRows } from "./rules";

export function CalibrationSection() {
  const { value: calibration, query: stored } = useSettingValue(settingKeys.calibration);
  const unit = useSettingValue(settingKeys.unit).value;
  const rows = calibration ? calibrationRows(calibration, unit) : null;

  return (
    <Card title="Display calibration" maxWidth={CARD_WIDTH}>
      {rows ? (
        <table className="settings-table">
          <tbody>
            <tr>
              <th scope="row">Screen width</th>
              <td>{rows.screenWidth}</td>
            </tr>
            <tr>
              <th scope="row">Viewing distance</th>
              <td>{rows.viewingDistance}</td>
            </tr>
            <tr>
              <th scope="row">Usable field</th>
              <td>{rows.usableField}</td>
            </tr>
          </tbody>
        </table>
      ) : (
        stored.isSuccess && (
          <p className="settings-warning">
            This display has not been calibrated yet, so stimulus sizes and positions cannot be trusted.
          </p>
        )
      )}
      <div className="btn-row settings-actions">
        <Link to="/calibration" className={buttonClass(rows ? "secondary" : "primary")}>
          {rows ? "Re-run calibration" : "Calibrate this display"}
        </Link>
      </div>
    </Card>
  );
}
