// The desktop program run headless with the same keys and clock, for the
// pictures and messages the browser must match.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readPng } from './png.mjs';

// The reference pictures' clock: kReferenceClock in tests/support/scripted_run.h.
export const kClock = 1700000000;

// Writes to `png` the screen the program ends on after `keys` (key-script
// text), with the options `args` besides (a mode: ['--level', '3']).
export function nativeScreenshot(exe, keys, png, clock = kClock, args = []) {
  const dir = mkdtempSync(join(tmpdir(), 'trivola-web-'));
  try {
    writeFileSync(join(dir, 'keys'), keys);
    execFileSync(exe,
      ['--headless', '--clock', String(clock), '--keys', join(dir, 'keys'), '--screenshot', png, ...args],
      { stdio: ['ignore', 'ignore', 'inherit'] });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The same screen, as RGBA pixels.
export function nativeScreen(exe, keys, clock = kClock, args = []) {
  const dir = mkdtempSync(join(tmpdir(), 'trivola-web-'));
  try {
    nativeScreenshot(exe, keys, join(dir, 'screen.png'), clock, args);
    return readPng(join(dir, 'screen.png'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The first line the program prints on standard error for `args`, run in
// a folder holding `files` (name -> text).
export function nativeMessage(exe, args, files = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'trivola-web-'));
  try {
    for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
    const run = spawnSync(exe, [...args, '--headless'], { cwd: dir, encoding: 'utf8' });
    return { status: run.status, line: run.stderr.split('\n')[0] };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
