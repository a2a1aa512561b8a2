// The program's frames copied into the canvas, and its waits: the
// program calls `show` with the box of its frame that changed and `wait`
// when it has nothing to do until a key or a time. One copy into the
// canvas per animation frame at most: a frame shown when none was drawn in
// this animation frame is drawn at once; later ones wait for the next
// animation frame, merged into one box.
'use strict';

(() => {
  // Without the parts before it, index.html says what is missing.
  if (!window.trivola.has('screen')) return;
  const screen = window.trivola.screen;
  const { canvas, kWidth, kHeight } = screen;
  let sourceContext = null;
  let image = null;
  let pending = null;
  let frameDrawn = false;
  let frames = 0;
  // Waiting: the game's blocked call resumes when `wake` is called.
  let wake = null;
  let waitingForKey = false;

  const setState = (state) => { canvas.dataset.state = state; };

  function draw(box) {
    const w = box.x1 - box.x0, h = box.y1 - box.y0;
    const { context, source } = screen;
    sourceContext.putImageData(image, 0, 0, box.x0, box.y0, w, h);
    const fx = canvas.width / kWidth, fy = canvas.height / kHeight;
    context.drawImage(source, box.x0, box.y0, w, h, box.x0 * fx, box.y0 * fy, w * fx, h * fy);
    frames += 1;
    canvas.dataset.frames = String(frames);
    frameDrawn = true;
    requestAnimationFrame(nextAnimationFrame);
    if (frames === 1) requestAnimationFrame(() => frameSet.onFirstFrame());
  }

  function nextAnimationFrame() {
    frameDrawn = false;
    if (pending) {
      const box = pending;
      pending = null;
      draw(box);
    }
    if (!pending && waitingForKey) setState('waiting');
  }

  function resume() {
    if (!wake) return;
    const done = wake;
    wake = null;
    waitingForKey = false;
    setState('running');
    done();
  }

  const frameSet = {
    setState,
    // Set by page.js: the page's text comes with the first frame.
    onFirstFrame: () => {},

    // The program opens its screen at ?scale= (0: fitted); false when the
    // browser gives no canvas context.
    open(scale) {
      screen.context = canvas.getContext('2d', { alpha: false });
      if (!screen.context) return false;
      if (!screen.source) {
        screen.source = document.createElement('canvas');
        screen.source.width = kWidth;
        screen.source.height = kHeight;
        sourceContext = screen.source.getContext('2d', { alpha: false });
      }
      screen.fixedScale = scale;
      screen.sized = false;
      screen.fit();
      return true;
    },

    // The box x, y, w, h of the frame at `address` in `heap` changed.
    show(heap, address, x, y, w, h) {
      if (!image || image.data.buffer !== heap.buffer) {
        image = new ImageData(new Uint8ClampedArray(heap.buffer, address, kWidth * kHeight * 4), kWidth, kHeight);
      }
      if (!frameDrawn) {
        draw({ x0: x, y0: y, x1: x + w, y1: y + h });
      } else if (pending) {
        pending.x0 = Math.min(pending.x0, x);
        pending.y0 = Math.min(pending.y0, y);
        pending.x1 = Math.max(pending.x1, x + w);
        pending.y1 = Math.max(pending.y1, y + h);
      } else {
        pending = { x0: x, y0: y, x1: x + w, y1: y + h };
      }
    },

    // Resolves once the browser has drawn a frame and handled its input:
    // a key script that plays without pauses hands control back with it.
    breathe() {
      return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    },

    // Resolves at the next key, or after `ms` milliseconds when ms >= 0.
    wait(ms) {
      return new Promise((resolve) => {
        let timer = null;
        wake = () => {
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (ms >= 0) {
          timer = setTimeout(resume, ms);
        } else {
          waitingForKey = true;
          if (!pending) setState('waiting');
        }
      });
    },

    // The game has a key or a click to read.
    wake: resume,

    // The run is over: nothing waits any more.
    stop() {
      wake = null;
      waitingForKey = false;
    },
  };

  window.trivola.frames = frameSet;
})();
