/** Every card of the settings page is at most this wide. */
export const CARD_WIDTH = 640;
