const MAX_INTERVALS = 600;
const MIN_INTERVALS_FOR_MEDIAN = 10;
const DROP_FACTOR = 1.5;

/** Watches frame intervals and flags a frame that came late against the reference period. */
export class FrameMonitor {
  private readonly intervals: number[] = [];
  private previous: number | null = null;
  private locked: number | null = null;

  /** Returns whether this frame counts as dropped. */
  recordFrame(timestamp: number): boolean {
    if (this.previous === null) {
      this.previous = timestamp;
      return false;
    }
    const interval = timestamp - this.previous;
    this.previous = timestamp;
    this.intervals.push(interval);
    if (this.intervals.length > MAX_INTERVALS) this.intervals.shift();
    const reference = this.locked ?? this.medianPeriod();
    return reference !== null && interval > DROP_FACTOR * reference;
  }

  lockPeriod(): void {
    this.locked = this.medianPeriod();
  }

  /** The next frame yields no interval, so a pause never counts as one. */
  resetLastFrame(): void {
    this.previous = null;
  }

  /** Upper middle value for an even count; null until enough intervals are held. */
  medianPeriod(): number | null {
    if (this.intervals.length < MIN_INTERVALS_FOR_MEDIAN) return null;
    const sorted = this.intervals.slice().sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  }

  lockedPeriod(): number | null {
    return this.locked;
  }
}

/** Whole frames nearest to the duration, never fewer than one. */
export function framesForDuration(durationMs: number, periodMs: number): number {
  return Math.max(1, Math.round(durationMs / periodMs));
}
