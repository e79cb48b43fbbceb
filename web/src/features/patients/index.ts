export { PatientListPage } from "./PatientListPage";
export { PatientPage } from "./PatientPage";
export { PatientFormDialog, type PatientFormDialogProps } from "./PatientFormDialog";
