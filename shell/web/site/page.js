// The page around the game. It starts the WebAssembly program with the
// address's parameters, hands it the keyboard's and the pointer's events
// (the pointer's in the picture's pixels: what is a click, and the
// pointer's shape, the program decides), copies its frames into the
// canvas, fits the canvas to the window, speaks the reader's language
// (Spanish or English; the game's own screens are Spanish) and says when
// the program has ended. The program calls back through `page` below
// (web_backend.cpp and web_main.cpp); nothing here runs while the game
// waits for a key. Once the first frame is shown, a service worker (sw.js)
// keeps the site for playing offline.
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
  const endedBox = document.getElementById('ended');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');

  // The page's own words, in English as index.html has them and in
  // Spanish; the game's screens stay as the program draws them.
  const hint = document.getElementById('hint');
  const about = document.getElementById('about');
  const endedText = document.getElementById('ended-text');
  const kTexts = {
    en: {
      keys: hint.innerHTML,
      taps: document.getElementById('taps').innerHTML,
      fullScreen: fullscreenButton.textContent,
      ended: endedText.textContent,
      again: againButton.textContent,
      label: canvas.getAttribute('aria-label'),
      about: about.textContent,
    },
    es: {
      keys: '<kbd>J</kbd> jugar, <kbd>I</kbd> instrucciones, <kbd>P</kbd> programadores, <kbd>S</kbd> salir; en ' +
        'una partida <kbd>F1</kbd>–<kbd>F7</kbd> echan una ficha en las columnas 1 a 7, <kbd>F8</kbd> abandona.',
      taps: 'Toca una opción del menú para elegirla; en una partida, toca una columna para echar en ella una ' +
        'ficha, o «Salir F8» para abandonar.',
      fullScreen: 'Pantalla completa',
      ended: 'El programa ha terminado.',
      again: 'Jugar otra vez',
      label: 'TRIVOLA 4, la pantalla del juego',
      about: 'TRIVOLA 4, cuatro en raya contra el ordenador en un tablero de 6 filas y 7 columnas. En el menú ' +
        'principal, J juega una partida, I muestra las instrucciones, P los programadores y S termina el ' +
        'programa. En una partida, F1 a F7 echan una ficha blanca en las columnas 1 a 7 y F8 abandona la ' +
        'partida; el ordenador contesta cada jugada con una ficha azul, y el resultado se escribe bajo el ' +
        'tablero. Un clic o un toque en una opción del menú, una columna o «Salir F8» hace lo mismo que su tecla.',
    },
  };

  // The first of the reader's languages that the page speaks.
  function language() {
    for (const tag of navigator.languages || [navigator.language || '']) {
      const primary = String(tag).toLowerCase().split('-')[0];
      if (kTexts[primary]) return primary;
    }
    return 'en';
  }
  const lang = language();
  const texts = kTexts[lang];
  // A finger for a pointer: the line says what to tap, not which keys to press.
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;

  function showTexts() {
    document.documentElement.lang = lang;
    hint.innerHTML = coarse && coarse.matches ? texts.taps : texts.keys;
    about.textContent = texts.about;
    canvas.setAttribute('aria-label', texts.label);
    fullscreenButton.textContent = texts.fullScreen;
    endedText.textContent = texts.ended;
    againButton.textContent = texts.again;
  }
  showTexts();
  if (coarse && coarse.addEventListener) coarse.addEventListener('change', () => { showTexts(); fit(); });

  let context = null;
  let fixedScale = 0;
  // The frame as the program shows it, 640x480; the canvas holds it
  // enlarged by a whole number, drawn from this.
  let source = null;
  let sourceContext = null;
  let sized = false;  // the canvas has its size for this run
  let run = null;          // the running program's input: { key, pointerDown, pointerUp, pointerMove, pointerCancel }
  let earlyInput = null;   // keys and clicks given while the program loads, to hand it in order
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

  // The picture as large as the space beside or below the page's lines
  // allows (the lines beside it when that leaves it larger), or the whole
  // screen in full screen; ?scale=N fixes N device pixels a picture pixel.
  // The platform's rule (platform/sharp_scaler.h): from 2 device pixels a
  // picture pixel on, the canvas holds the picture enlarged by the scale
  // rounded up, and the browser reduces it smoothly to its size, so that
  // the inside of every picture pixel keeps its exact colour and only the
  // edges mix; between 1 and 2 each device pixel shows the picture pixel
  // under its middle (nearest neighbour), drawn so here at the canvas's
  // own size, since the browser's nearest scaling of a canvas may round a
  // pixel's middle the other way.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    let best = null;
    for (const beside of full ? [false] : [false, true]) {
      document.body.classList.toggle('beside', beside);
      const scale = fixedScale ||
        Math.min((stage.clientWidth * ratio) / kWidth, (stage.clientHeight * ratio) / kHeight);
      if (!best || scale > best.scale) best = { beside, scale };
    }
    document.body.classList.toggle('beside', best.beside);
    const { scale } = best;
    // In device pixels, a size and a place that are whole CSS pixels too:
    // a browser may round a box's edges to CSS pixels, and a canvas moved
    // or stretched by a fraction of a pixel is resampled, blurred.
    const whole = (value) => Math.abs(value - Math.round(value)) < 1e-6;
    let width = Math.max(1, Math.floor((kWidth * scale) + 1e-6));
    let height = Math.max(1, Math.round((width * kHeight) / kWidth));
    if (!whole(scale)) {
      // The height the nearest whole CSS pixels make, a device pixel or
      // two off the picture's shape at most.
      for (let w = width; w > 0 && w > width - 64; w -= 1) {
        const h = Math.round((w * kHeight) / kWidth / ratio) * ratio;
        if (whole(w / ratio) && whole(h) && h > 0 && Math.abs(h - (w * kHeight) / kWidth) <= ratio &&
            h <= Math.floor(stage.clientHeight * ratio + 1e-6)) {
          width = w;
          height = Math.round(h);
          break;
        }
      }
    }
    const place = (room, size) => {
      let at = Math.max(0, Math.floor((room - size / ratio) / 2));
      while (at > 0 && !whole(at * ratio)) at -= 1;
      return at;
    };
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    // A fixed scale larger than the window makes the page larger, to scroll.
    stage.style.minWidth = fixedScale ? `${width / ratio}px` : '';
    stage.style.minHeight = fixedScale ? `${height / ratio}px` : '';
    canvas.style.left = `${place(stage.clientWidth, width)}px`;
    canvas.style.top = `${place(stage.clientHeight, height)}px`;
    const exact = width % kWidth === 0 && width === (height * kWidth) / kHeight;
    // What the canvas holds: the picture enlarged by a whole number, which
    // the browser shows as it is or reduces smoothly; between 1 and 2 the
    // picture at its very size, nearest neighbour drawn here.
    let shape;
    if (exact || scale >= 2) {
      const k = exact ? width / kWidth : Math.ceil(scale - 1e-6);
      shape = { w: kWidth * k, h: kHeight * k, smooth: !exact };
    } else if (scale >= 1) {
      shape = { w: width, h: height, smooth: false };
    } else {
      shape = { w: kWidth, h: kHeight, smooth: true };
    }
    // Before the program runs, the canvas is the 640x480 first frame that
    // index.html drew: shown nearest neighbour until the program sizes it.
    canvas.style.imageRendering = shape.smooth && context ? 'auto' : 'pixelated';
    if (context && (shape.w !== canvas.width || shape.h !== canvas.height || !sized)) {
      sized = true;
      canvas.width = shape.w;
      canvas.height = shape.h;
      // A canvas given a new size forgets its pixels and its settings.
      context.imageSmoothingEnabled = false;
      if (source) context.drawImage(source, 0, 0, shape.w, shape.h);
    }
  }

  function draw(box) {
    const w = box.x1 - box.x0, h = box.y1 - box.y0;
    sourceContext.putImageData(image, 0, 0, box.x0, box.y0, w, h);
    const fx = canvas.width / kWidth, fy = canvas.height / kHeight;
    context.drawImage(source, box.x0, box.y0, w, h, box.x0 * fx, box.y0 * fy, w * fx, h * fy);
    frames += 1;
    canvas.dataset.frames = String(frames);
    frameDrawn = true;
    requestAnimationFrame(nextAnimationFrame);
    if (frames === 1) {
      requestAnimationFrame(() => {
        showText();
        setTimeout(keepForOffline);
      });
    }
  }

  // Registered after the first frame, so that a first visit loads nothing
  // more before it. Without service workers (an old browser, a private
  // window, a plain http address other than localhost) the site is as it
  // was: loaded from the server each time.
  function keepForOffline() {
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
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
      if (!source) {
        source = document.createElement('canvas');
        source.width = kWidth;
        source.height = kHeight;
        sourceContext = source.getContext('2d', { alpha: false });
      }
      fixedScale = scale;
      sized = false;
      fit();
      run = input;
      setState('running');
      return true;
    },

    // The box x, y, w, h of the frame at `address` in `heap` changed.
    show(heap, address, x, y, w, h) {
      // The program's first frame is the one shown while it loaded: what
      // was given meanwhile acts on it now, in order, clicks included (a
      // click is the key of what it is on, and only now is there a screen
      // to ask), before the program reads its first key.
      if (earlyInput) {
        const early = earlyInput;
        earlyInput = null;
        for (const replay of early) replay(run);
      }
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

    // The value of the address's parameter `name` as bytes, or null.
    parameter(name) {
      return parameters.has(name) ? parameters.get(name) : null;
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

    // Alt+Enter.
    toggleFullScreen,

    // The pointer's shape over the canvas: a hand over what clicks.
    showHand(hand) {
      canvas.style.cursor = hand ? 'pointer' : '';
    },

    // A bad parameter: the program's message, and nothing runs.
    refuse(text) {
      refused = true;
      earlyInput = null;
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

  const describe = (event) => ({ code: event.code, key: event.key, modifiers: modifiers(event), repeat: event.repeat });

  // Keys pressed before this script ran (index.html kept them).
  const early = window.trivolaEarly;
  if (early) window.removeEventListener('keydown', early.keep);
  // While the program loads (the page may show its first frame by then),
  // what is given is kept for it.
  function keepEarly(replay) {
    if (earlyInput && earlyInput.length < 32) earlyInput.push(replay);
  }
  earlyInput = [];
  if (early) for (const event of early.keys) keepEarly(() => takeKey(describe(event)));

  // After the program has ended, J, Enter or Space start it again,
  // wherever the focus is.
  const kAgainKeys = ['KeyJ', 'Enter', 'NumpadEnter', 'Space'];
  window.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    if (canvas.dataset.state === 'ended') {
      if (kAgainKeys.includes(event.code) && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        startAgain();
      }
      return;
    }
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
    if (earlyInput) keepEarly((input) => input.pointerDown(x, y, main));
    else if (run) run.pointerDown(x, y, main);
  });
  canvas.addEventListener('pointerup', (event) => {
    const [x, y, main] = [...pictureAt(event), isMain(event)];
    if (earlyInput) keepEarly((input) => input.pointerUp(x, y, main));
    else if (run) run.pointerUp(x, y, main);
  });
  canvas.addEventListener('pointercancel', () => {
    if (earlyInput) keepEarly((input) => input.pointerCancel());
    else if (run) run.pointerCancel();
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
      // The last frame stays, at rest, with the way back over it.
      setState('ended');
      canvas.classList.add('at-rest');
      endedBox.hidden = false;
      againButton.focus({ preventScroll: true });
      showText();
    } else {
      failed(output.length ? output.join('\n').trim() : `The program stopped with status ${status}.`);
    }
  }

  function startAgain() {
    if (canvas.dataset.state !== 'ended') return;
    endedBox.hidden = true;
    canvas.classList.remove('at-rest');
    start();
  }

  function failed(text) {
    earlyInput = null;
    setState('failed');
    // The first frame shown before the program ran is no game now.
    if (canvas.dataset.greeting) {
      delete canvas.dataset.greeting;
      const shown = canvas.getContext('2d', { alpha: false });
      if (shown) shown.clearRect(0, 0, kWidth, kHeight);
    }
    say(text);
  }

  // The text of an address's query or fragment, percent-decoded into the
  // bytes it stands for ('+' is a space, as in a form), so that the
  // program sees exactly the bytes a command line would: a NUL or a byte
  // that is no UTF-8 included.
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  function bytesOf(text) {
    const bytes = [];
    for (let i = 0; i < text.length; i += 1) {
      const hex = text.slice(i + 1, i + 3);
      if (text[i] === '%' && /^[0-9a-fA-F]{2}$/.test(hex)) {
        bytes.push(parseInt(hex, 16));
        i += 2;
      } else if (text[i] === '+') {
        bytes.push(0x20);
      } else {
        const point = text.codePointAt(i);
        bytes.push(...encoder.encode(String.fromCodePoint(point)));
        if (point > 0xffff) i += 1;
      }
    }
    return Uint8Array.from(bytes);
  }

  // Only the names the program knows (index.html lists them, as it shows
  // the first frame only without them): other parameters (a site's own)
  // are none of its business. The first of a name counts, and one in the
  // fragment (which no server sees, and so cuts no long key script) over
  // one in the query.
  const kNames = early ? early.names : [];
  function readParameters() {
    const found = new Map();
    for (const part of [window.location.hash, window.location.search]) {
      for (const pair of part.slice(1).split('&')) {
        const at = pair.indexOf('=');
        const name = decoder.decode(bytesOf(at < 0 ? pair : pair.slice(0, at)));
        if (kNames.includes(name) && !found.has(name)) found.set(name, bytesOf(at < 0 ? '' : pair.slice(at + 1)));
      }
    }
    return found;
  }
  const parameters = readParameters();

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
    earlyInput = earlyInput || [];
    setState('starting');
    window.createTrivola({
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

  // A click or a tap anywhere on the resting picture, its button included.
  endedBox.addEventListener('click', startAgain);

  // The first frame index.html may show already sits where the game's will.
  fit();

  if (window.location.protocol === 'file:') {
    // Browsers load no WebAssembly from a file.
    failed('Opened from a file, the game cannot run: serve this folder (make web-run, or any static web server) and open its address.');
  } else if (typeof WebAssembly !== 'object' || !canvas || !canvas.getContext) {
    failed(kGraphicsError);
  } else if (typeof window.createTrivola !== 'function') {
    failed(`${kGraphicsError}\n(trivola4.js could not be loaded)`);
  } else {
    start();
  }
})();
