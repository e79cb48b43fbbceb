// Decimal inputs such as 0.35 or 1.005 are not exact in binary, so a value meant as a tie
// (0.35 × 90 = 31.5, 1005 mm = 1.005 m) can land just below it. Twelve significant digits drop
// that noise before rounding; at eleven whole digits and more there is no fraction left to trim.
export function roundHalfAwayFromZero(value: number, decimals = 0): number {
  const scale = 10 ** decimals;
  let scaled = Math.abs(value) * scale;
  if (scaled < 1e11) scaled = Number(scaled.toPrecision(12));
  const rounded = (Math.sign(value) * Math.round(scaled)) / scale;
  return rounded === 0 ? 0 : rounded;
}
