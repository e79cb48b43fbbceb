// Stored session times are RFC 3339 texts, possibly with nine fraction digits, which
// Date.parse does not read everywhere; this gives milliseconds since the epoch or NaN.
const RFC3339 =
  /^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?([Zz]|[+-]\d{2}:\d{2})$/;

export function timestampMs(text: string): number {
  const m = RFC3339.exec(text);
  if (m === null) return Date.parse(text);
  const [, year, month, day, hour, minute, second, fraction, offset] = m;
  const whole = Date.UTC(+year, +month - 1, +day, +hour, +minute, +second);
  const fractionMs = fraction === undefined ? 0 : Number(`0.${fraction}`) * 1000;
  let offsetMs = 0;
  if (offset !== "Z" && offset !== "z") {
    const sign = offset.startsWith("-") ? -1 : 1;
    offsetMs = sign * (Number(offset.slice(1, 3)) * 60 + Number(offset.slice(4, 6))) * 60000;
  }
  return whole + fractionMs - offsetMs;
}
