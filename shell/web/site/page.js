// The page around the game. It starts the WebAssembly program with the
// address's parameters, hands it the keyboard's and the pointer's events
// (the pointer's in the picture's pixels: what is a click, and the
// pointer's shape, the program decides), copies its frames into the
// canvas, fits the canvas to the window, and says when the program has
// ended. The program calls back through `page` below (web_backend.cpp and
// web_main.cpp); nothing here runs while the game waits for a key.
'use strict';

(() => {
  const kWidth = 640;
  const kHeight = 480;
  // What the program prints when it has no screen; said here too for the
  // browser that cannot run the program at all.
  const kGraphicsError = "BGI Error: Graphics not initialized (use 'initgraph')";

  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const message = document.getElementById('message');
  const restartButton = document.getElementById('restart');
  const fullscreenButton = document.getElementById('fullscreen');

  let context = null;
  let fixedScale = 0;
  let run = null;          // the running program's input: { key, pointerDown, pointerUp, pointerMove, pointerCancel }
  let earlyKeys = null;    // keys pressed while the program loads
  let refused = false;
  let output = [];         // what the program printed on standard output

  // Waiting: the game's blocked call resumes when `wake` is called.
  let wake = null;
  let waitingForKey = false;

  // Frames: one copy into the canvas per animation frame at most. A frame
  // shown when none was drawn in this animation frame is drawn at once;
  // later ones wait for the next animation frame, merged into one box.
  let image = null;
  let pending = null;
  let frameDrawn = false;
  let frames = 0;

  function setState(state) {
    canvas.dataset.state = state;
  }

  function say(text) {
    message.textContent = text;
    showText();
  }

  // See index.html: the page's text waits for the first frame.
  function showText() {
    if (!document.documentElement.classList.contains('starting')) return;
    document.documentElement.classList.remove('starting');
    fit();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // The largest integer scale, in device pixels, at which the picture fits
  // beside the page's other lines (or the whole screen, in full screen). A
  // window held upright and narrower than the picture (a phone) gets the
  // picture across its whole width instead, still without smoothing.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    // The layout's width, which a phone keeps at its own even while the
    // picture is still wider than it (innerWidth would follow the zoom).
    const width = document.documentElement.clientWidth;
    if (!fixedScale && width < kWidth && window.innerHeight > width) {
      canvas.style.width = `${width}px`;
      canvas.style.height = `${(width * kHeight) / kWidth}px`;
      return;
    }
    let scale = fixedScale;
    if (!scale) {
      let height = window.innerHeight;
      if (document.fullscreenElement !== stage) {
        for (const element of document.body.children) {
          if (element === stage || element.tagName === 'SCRIPT') continue;
          const style = getComputedStyle(element);
          height -= element.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
        }
      }
      scale = Math.floor(Math.min(window.innerWidth * ratio / kWidth, height * ratio / kHeight));
      scale = Math.max(1, scale);
    }
    canvas.style.width = `${(kWidth * scale) / ratio}px`;
    canvas.style.height = `${(kHeight * scale) / ratio}px`;
  }

  function draw(box) {
    context.putImageData(image, 0, 0, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    frames += 1;
    canvas.dataset.frames = String(frames);
    frameDrawn = true;
    requestAnimationFrame(nextAnimationFrame);
    if (frames === 1) requestAnimationFrame(showText);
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

  const page = {
    // The program opens its screen; `input` passes events on to it.
    start(scale, input) {
      context = canvas.getContext('2d', { alpha: false });
      if (!context) return false;
      context.imageSmoothingEnabled = false;
      fixedScale = scale;
      fit();
      run = input;
      setState('running');
      const early = earlyKeys || [];
      earlyKeys = null;
      for (const event of early) takeKey(event);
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

    // Alt+Enter.
    toggleFullScreen,

    // The pointer's shape over the canvas: a hand over what clicks.
    showHand(hand) {
      canvas.style.cursor = hand ? 'pointer' : '';
    },

    // A bad parameter: the program's message, and nothing runs.
    refuse(text) {
      refused = true;
      earlyKeys = null;
      setState('refused');
      say(text);
    },
  };

  // True when the key is the game's (or Alt+Enter).
  function takeKey(event) {
    return run.key(event.code, event.key, event.modifiers, event.repeat);
  }

  function modifiers(event) {
    // Bits as browser_keys.h reads them.
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0) |
      (event.getModifierState('NumLock') ? 32 : 0);
  }

  window.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    const key = { code: event.code, key: event.key, modifiers: modifiers(event), repeat: event.repeat };
    if (!run) {
      // The program is still loading: its keys are kept until it starts.
      if (earlyKeys && earlyKeys.length < 32) earlyKeys.push(key);
      return;
    }
    if (takeKey(key)) event.preventDefault();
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
    if (run) run.pointerDown(...pictureAt(event), isMain(event));
  });
  canvas.addEventListener('pointerup', (event) => {
    if (run) run.pointerUp(...pictureAt(event), isMain(event));
  });
  canvas.addEventListener('pointercancel', () => {
    if (run) run.pointerCancel();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (run) run.pointerMove(...pictureAt(event));
  });
  canvas.addEventListener('pointerleave', () => {
    if (run) run.pointerMove(-1, -1);  // off the picture
  });

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fullscreenButton.addEventListener('click', () => {
    toggleFullScreen();
    fullscreenButton.blur();
  });

  // exit() ends the program by throwing through the browser's event loop;
  // that is its way out, not an error.
  const isExit = (value) => value && value.name === 'ExitStatus';
  window.addEventListener('error', (event) => { if (isExit(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', (event) => { if (isExit(event.reason)) event.preventDefault(); });

  function ended(status) {
    run = null;
    canvas.style.cursor = '';
    wake = null;
    waitingForKey = false;
    if (refused) return;
    if (status === 0) {
      setState('ended');
      say('The program has ended.');
      restartButton.hidden = false;
      restartButton.focus({ preventScroll: true });
    } else {
      failed(output.length ? output.join('\n').trim() : `The program stopped with status ${status}.`);
    }
  }

  function failed(text) {
    earlyKeys = null;
    setState('failed');
    say(text);
  }

  function parameters() {
    // Only the names the program knows: other parameters (a site's own)
    // are none of its business.
    const args = [];
    const query = new URLSearchParams(window.location.search);
    for (const name of ['clock', 'keys', 'scale']) {
      const value = query.get(name);
      if (value !== null) args.push(name, value);
    }
    return args;
  }

  // The module is compiled once and instantiated again for each run. A
  // server that does not call .wasm files application/wasm gets them
  // fetched again and compiled from the bytes.
  let compiled = null;
  function compile() {
    if (!compiled) {
      const request = () => fetch('trivola4.wasm', { credentials: 'same-origin' }).then((response) => {
        if (!response.ok) throw new Error(`trivola4.wasm: ${response.status} ${response.statusText}`);
        return response;
      });
      compiled = WebAssembly.compileStreaming(request())
        .catch(() => request().then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
    }
    return compiled;
  }

  function start() {
    output = [];
    refused = false;
    earlyKeys = [];
    setState('starting');
    window.createTrivola({
      arguments: parameters(),
      trivolaPage: page,
      print: (line) => output.push(line),
      printErr: (line) => console.warn(line),
      onExit: ended,
      instantiateWasm: (imports, receive) => {
        compile()
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((error) => failed(`${kGraphicsError}\n${error}`));
        return {};
      },
    });
  }

  restartButton.addEventListener('click', () => {
    restartButton.hidden = true;
    say('');
    start();
  });

  if (typeof WebAssembly !== 'object' || !canvas || !canvas.getContext) {
    failed(kGraphicsError);
  } else if (typeof window.createTrivola !== 'function') {
    failed(`${kGraphicsError}\n(trivola4.js could not be loaded)`);
  } else {
    start();
  }
})();
