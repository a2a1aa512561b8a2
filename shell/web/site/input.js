// The keyboard's and the pointer's events handed to the running program:
// keys as the browser names them, the pointer in the picture's pixels
// (what is a click, and the pointer's shape, the program decides). While
// the program loads, what is given is kept for it and handed over, in
// order, with its first frame.
'use strict';

(() => {
  // Without the parts before it, index.html says what is missing.
  if (!window.trivola.has('screen')) return;
  const { canvas, kWidth, kHeight } = window.trivola.screen;
  let run = null;         // the running program's input: { key, pointerDown, pointerUp, pointerMove, pointerCancel }
  let earlyInput = null;  // keys and clicks given while the program loads, to hand it in order

  // True when the key is the game's (or Alt+Enter).
  const takeKey = (event) => run.key(event.code, event.key, event.modifiers, event.repeat);

  function modifiers(event) {
    // Bits as browser_keys.h reads them.
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0) |
      (event.getModifierState('NumLock') ? 32 : 0);
  }

  const describe = (event) => ({ code: event.code, key: event.key, modifiers: modifiers(event), repeat: event.repeat });

  function keepEarly(replay) {
    if (earlyInput && earlyInput.length < 32) earlyInput.push(replay);
  }
  // Keys pressed before this script ran (index.html kept them).
  const early = window.trivola.early;
  window.removeEventListener('keydown', early.keep);
  earlyInput = [];
  for (const event of early.keys) keepEarly(() => takeKey(describe(event)));

  const input = {
    // Set by page.js: true when the program has ended, and the key is the
    // page's (it may start the program again), not the game's.
    whileEnded: () => false,
    // A run starts loading: what is given is kept for it.
    loading() { earlyInput = earlyInput || []; },
    // The run reads input from now on (`events`, the program's side).
    attach(events) { run = events; },
    // The program's first frame: what was given meanwhile acts on it now,
    // in order, clicks included (a click is the key of what it is on, and
    // only now is there a screen to ask), before it reads its first key.
    replayEarly() {
      if (!earlyInput) return;
      const kept = earlyInput;
      earlyInput = null;
      for (const replay of kept) replay(run);
    },
    // No program to hand anything to: a refusal, a failure, the end.
    detach() {
      run = null;
      earlyInput = null;
      canvas.style.cursor = '';
    },
    // The pointer's shape over the canvas: a hand over what clicks.
    showHand(hand) { canvas.style.cursor = hand ? 'pointer' : ''; },
  };

  window.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    if (input.whileEnded(event)) return;
    const key = describe(event);
    if (earlyInput) {
      // The program is still loading: its keys are kept until its first frame.
      keepEarly(() => takeKey(key));
    } else if (run && takeKey(key)) {
      event.preventDefault();
    }
  });

  // The picture's pixel under a pointer event; off the picture, a point
  // outside 0..639 x 0..479.
  function pictureAt(event) {
    const box = canvas.getBoundingClientRect();
    return [
      Math.floor(((event.clientX - box.left) * kWidth) / box.width),
      Math.floor(((event.clientY - box.top) * kHeight) / box.height),
    ];
  }

  // The program makes clicks of these: a tap counts as the finger comes
  // up, with no waiting to see whether a second tap follows. Only the
  // primary pointer's main button (a finger, a pen's tip) is the main one.
  const isMain = (event) => event.isPrimary && event.button === 0;
  canvas.addEventListener('pointerdown', (event) => {
    const [x, y, main] = [...pictureAt(event), isMain(event)];
    if (earlyInput) keepEarly((events) => events.pointerDown(x, y, main));
    else if (run) run.pointerDown(x, y, main);
  });
  canvas.addEventListener('pointerup', (event) => {
    const [x, y, main] = [...pictureAt(event), isMain(event)];
    if (earlyInput) keepEarly((events) => events.pointerUp(x, y, main));
    else if (run) run.pointerUp(x, y, main);
  });
  canvas.addEventListener('pointercancel', () => {
    if (earlyInput) keepEarly((events) => events.pointerCancel());
    else if (run) run.pointerCancel();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (run) run.pointerMove(...pictureAt(event));
  });
  canvas.addEventListener('pointerleave', () => {
    if (run) run.pointerMove(-1, -1);  // off the picture
  });

  window.trivola.input = input;
})();
