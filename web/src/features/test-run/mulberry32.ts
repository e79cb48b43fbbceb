/** A generator returns the next number in [0, 1) on every call. */
export type Random = () => number;

/** The published mulberry32 generator, seeded with the low 32 bits of the seed. */
export function seededRandom(seed: number): Random {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function randomInt(random: Random, n: number): number {
  return Math.floor(random() * n);
}

export function randomBetween(random: Random, a: number, b: number): number {
  return a + random() * (b - a);
}

/** Fisher–Yates from the end: a list of m entries takes m − 1 draws. */
export function shuffleInPlace<T>(random: Random, list: T[]): T[] {
  for (let i = list.length - 1; i >= 1; i--) {
    const j = randomInt(random, i + 1);
    [list[i], list[j]] = [list[j], list[i]];
  }
  return list;
}

export function newSessionSeed(): number {
  return Math.floor(Math.random() * 2147483647);
}
