import "./ui.css";

export { Icon, iconPaths, type IconName, type IconProps } from "./Icon";
export { Select, optionMatches, type SelectOption, type SelectProps } from "./Select";
export { DatePicker, type DatePickerProps } from "./DatePicker";
export { isoDate, monthNames, weekdayLabels } from "./dates";
export { Toggle, type ToggleProps } from "./Toggle";
export { SegmentedControl, type SegmentedControlProps, type SegmentedOption } from "./SegmentedControl";
export { Button, buttonClass, type ButtonProps, type ButtonSize, type ButtonVariant } from "./Button";
export { PageHeader, Card, type PageHeaderProps, type CardProps } from "./Page";
export { Field, ErrorLine, type FieldProps } from "./Field";
export { Modal, type ModalProps } from "./Modal";
export { Badge, type BadgeTone } from "./Badge";
export { DataTable, OpenRow } from "./DataTable";
export { QuietDangerButton } from "./QuietDangerButton";
export { Tile, TileGrid, type TileProps } from "./Tile";
export { OVERLAY_ROOT_ID, overlayRoot } from "./portal";
export { lazyPage, type LazyPage } from "./LazyPage";
