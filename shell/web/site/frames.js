// The program's frames copied into the canvas, and its waits: the
// program calls `show` with the boxes of its frame that changed and `wait`
// when it has nothing to do until a key or a time. The first frame the
// program shows after a wait (its answer to a key, a click or the end of a
// pause) is drawn at once, within the task that made it; the frames it
// shows after that before it waits again (keys typed ahead, a key script)
// would be replaced before the screen could show them, and wait for the
// next animation frame, merged into one box.
'use strict';

(() => {
  // Without the parts before it, index.html says what is missing.
  if (!window.trivola.has('screen')) return;
  const screen = window.trivola.screen;
  const { canvas, kWidth, kHeight } = screen;
  // The frame as the program has given it, RGBA in the module's memory.
  let image = null;
  // A canvas of the picture's size, from which an enlarged canvas is drawn
  // (fit.js): made when first needed.
  let source = null;
  let sourceContext = null;
  let pending = null;      // the box of the frames that wait for the next animation frame
  let drawnInRun = false;  // a frame was drawn since the program last waited
  let frames = 0;
  // Waiting: the game's blocked call resumes when `wake` is called.
  let wake = null;
  let waitingForKey = false;

  // The page's state, as the canvas's data-state says it for whoever
  // watches the page, kept here too so that the page never reads it back.
  // Written only when it changes (as setAttribute: a dataset write costs
  // twice as much), and for a run of the program at its end, when it waits
  // again: between a key and that wait the program runs within the key's
  // task, where nothing else can look, so a key answered at once writes
  // the one state it ends in, not two.
  let state = '';
  const setState = (next) => {
    if (next === state) return;
    state = next;
    canvas.setAttribute('data-state', next);
  };

  // The canvas of the picture's size, which the browser shows enlarged
  // (fit.js), takes the boxes' pixels as they are.
  const direct = () => canvas.width === kWidth && canvas.height === kHeight;

  function makeSource() {
    if (source) return;
    source = document.createElement('canvas');
    source.width = kWidth;
    source.height = kHeight;
    sourceContext = source.getContext('2d', { alpha: false });
  }

  // Boxes of the frame (x, y, w, h each, from boxes[at] to boxes[end]) put
  // into the canvas: straight into one of the picture's size; otherwise
  // into the source canvas, all of them before any drawing (a put into a
  // canvas just drawn from copies it whole first), and then the whole
  // source drawn, enlarged, onto the page's canvas, clipped to the boxes'
  // device pixels (rounded outwards): a box drawn on its own is mapped by
  // its own rounding, and a device pixel whose middle falls on the edge
  // between two picture pixels could then take the other one's colour
  // than a whole drawing (a refit) gives it. What waits for the next
  // animation frame goes with them, and is drawn no more.
  function drawBoxes(boxes, at, end) {
    if (pending) {
      boxes = [...boxes.subarray(at, end), pending.x0, pending.y0, pending.x1 - pending.x0, pending.y1 - pending.y0];
      at = 0;
      end = boxes.length;
      pending = null;
    }
    const { context } = screen;
    if (direct()) {
      for (let k = at; k < end; k += 4) context.putImageData(image, 0, 0, boxes[k], boxes[k + 1], boxes[k + 2], boxes[k + 3]);
    } else {
      // The first frame of a run is given whole; a refit puts the whole
      // frame into it before any other.
      makeSource();
      for (let k = at; k < end; k += 4) sourceContext.putImageData(image, 0, 0, boxes[k], boxes[k + 1], boxes[k + 2], boxes[k + 3]);
      const fx = canvas.width / kWidth, fy = canvas.height / kHeight;
      context.save();
      context.beginPath();
      for (let k = at; k < end; k += 4) {
        const x0 = Math.floor(boxes[k] * fx), y0 = Math.floor(boxes[k + 1] * fy);
        context.rect(x0, y0, Math.ceil((boxes[k] + boxes[k + 2]) * fx) - x0, Math.ceil((boxes[k + 1] + boxes[k + 3]) * fy) - y0);
      }
      context.clip();
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
      context.restore();
    }
    frames += 1;
    canvas.setAttribute('data-frames', String(frames));
    if (frames === 1) requestAnimationFrame(() => frameSet.onFirstFrame());
  }

  // The whole frame again, onto a canvas given a new size: the source
  // canvas takes it whole too, since it kept no boxes while the canvas
  // took them itself.
  screen.redraw = () => {
    const { context } = screen;
    if (!context) return;
    // A canvas given a new size forgets its settings too.
    context.imageSmoothingEnabled = false;
    if (!image) return;
    if (direct()) {
      context.putImageData(image, 0, 0);
      return;
    }
    makeSource();
    sourceContext.putImageData(image, 0, 0);
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
  };

  function merge(x, y, w, h) {
    if (!pending) {
      pending = { x0: x, y0: y, x1: x + w, y1: y + h };
      return;
    }
    pending.x0 = Math.min(pending.x0, x);
    pending.y0 = Math.min(pending.y0, y);
    pending.x1 = Math.max(pending.x1, x + w);
    pending.y1 = Math.max(pending.y1, y + h);
  }

  function nextAnimationFrame() {
    if (pending) drawBoxes(new Int32Array(0), 0, 0);
    if (waitingForKey) setState('waiting');
  }

  function resume() {
    if (!wake) return;
    const done = wake;
    wake = null;
    drawnInRun = false;
    waitingForKey = false;
    done();
  }

  const frameSet = {
    setState,
    state: () => state,
    // Set by page.js: the page's text comes with the first frame.
    onFirstFrame: () => {},

    // The program opens its screen at ?scale= (0: fitted); false when the
    // browser gives no canvas context.
    open(scale) {
      screen.context = canvas.getContext('2d', { alpha: false });
      if (!screen.context) return false;
      screen.fixedScale = scale;
      screen.sized = false;
      // A new run: its first frame is drawn at once, as after a wait.
      drawnInRun = false;
      screen.fit();
      return true;
    },

    // Boxes of the frame at `address` in `heap` changed: `count` of them,
    // x, y, w, h each, from boxes[at] on (the module's memory as 32-bit
    // numbers).
    show(heap, address, boxes, at, count) {
      if (!image || image.data.buffer !== heap.buffer) {
        image = new ImageData(new Uint8ClampedArray(heap.buffer, address, kWidth * kHeight * 4), kWidth, kHeight);
      }
      const end = at + 4 * count;
      if (drawnInRun) {
        if (!pending) requestAnimationFrame(nextAnimationFrame);
        for (let k = at; k < end; k += 4) merge(boxes[k], boxes[k + 1], boxes[k + 2], boxes[k + 3]);
        return;
      }
      drawnInRun = true;
      drawBoxes(boxes, at, end);
    },

    // Resolves once the browser has drawn a frame and handled its input:
    // a key script that plays without pauses hands control back with it.
    breathe() {
      setState('running');
      return new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => {
        drawnInRun = false;
        resolve();
      })));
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
          setState('running');
          timer = setTimeout(resume, ms);
        } else {
          waitingForKey = true;
          // Waiting once the frame is on the canvas.
          setState(pending ? 'running' : 'waiting');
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
