export { UpdateBanner } from "./UpdateBanner";
