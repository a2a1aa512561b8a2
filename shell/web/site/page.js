// The program's run in the page. It starts the WebAssembly program with
// the address's parameters, gives it the page's side (`page` below, which
// web_backend.cpp and web_main.cpp call: the canvas of frames.js, the
// input of input.js), shows the page's lines in the reader's language
// (index.html's table) and says when the program has ended, been refused
// or could not run. Nothing here runs while the game waits for a key. Once
// the first frame is shown, a service worker (sw.js) keeps the site for
// playing offline.
'use strict';

(() => {
  // Without the parts before it, index.html says what is missing.
  if (!window.trivola.has('screen', 'frames', 'input')) return;
  const trivola = window.trivola;
  const { texts, say, screen, frames, input } = trivola;
  // What the program prints when it has no screen; said here too for the
  // browser that cannot run the program at all.
  const kGraphicsError = "BGI Error: Graphics not initialized (use 'initgraph')";

  const { canvas, stage, kWidth, kHeight } = screen;
  const endedBox = document.getElementById('ended');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const hint = document.getElementById('hint');

  // The hint line says what to press, or with a finger for a pointer what
  // to tap; with the hint and undo on, their keys or buttons too.
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  const assist = trivola.text('assist') === '1';
  function showHint() {
    const touch = coarse && coarse.matches;
    const more = assist ? ` <span>${touch ? texts.assistTaps : texts.assistKeys}</span>` : '';
    hint.innerHTML = (touch ? texts.taps : texts.keys) + more;
  }
  showHint();
  if (coarse && coarse.addEventListener) coarse.addEventListener('change', () => { showHint(); screen.fit(); });

  let refused = false;
  let output = [];  // what the program printed on standard output

  // See index.html: the page's text waits for the first frame.
  function showText() {
    if (!document.documentElement.classList.contains('starting')) return;
    document.documentElement.classList.remove('starting');
    screen.fit();
  }

  frames.onFirstFrame = () => {
    showText();
    setTimeout(keepForOffline);
  };

  // Registered after the first frame, so that a first visit loads nothing
  // more before it. Without service workers (an old browser, a private
  // window, a plain http address other than localhost) the site is as it
  // was: loaded from the server each time.
  function keepForOffline() {
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // The first frame shown before the program ran is no game now.
  function forgetGreeting() {
    if (!canvas.dataset.greeting) return;
    delete canvas.dataset.greeting;
    const shown = canvas.getContext('2d', { alpha: false });
    if (shown) shown.clearRect(0, 0, kWidth, kHeight);
  }

  // Why the game does not run, in the page's words, and the program's own
  // line (if any) under it.
  function failed(text, line = '') {
    input.detach();
    frames.setState('failed');
    forgetGreeting();
    trivola.explain(text, line);
  }

  const page = {
    // The program opens its screen; `events` passes input on to it.
    start(scale, events) {
      if (!frames.open(scale)) return false;
      input.attach(events);
      frames.setState('running');
      return true;
    },

    show(heap, address, boxes, at, count) {
      input.replayEarly();
      frames.show(heap, address, boxes, at, count);
    },

    // The value of the address's parameter `name` as bytes, or null.
    parameter(name) {
      return trivola.parameters.has(name) ? trivola.parameters.get(name) : null;
    },

    breathe: frames.breathe,
    wait: frames.wait,
    wake: frames.wake,
    toggleFullScreen,
    showHand: input.showHand,

    // A bad parameter: what was wrong, said to the player, with a way to
    // start without it, and the command line's message under it; nothing runs.
    refuse(name, line) {
      refused = true;
      input.detach();
      frames.setState('refused');
      forgetGreeting();
      trivola.explain(say(texts.refused, { why: texts.why[name] }), line);
      const link = document.createElement('a');
      link.href = trivola.addressWithout(name);
      link.textContent = texts.without;
      const explanation = document.getElementById('explanation');
      explanation.append(' ', link);
    },
  };

  // exit() ends the program by throwing through the browser's event loop;
  // that is its way out, not an error.
  const isExit = (value) => value && value.name === 'ExitStatus';
  window.addEventListener('error', (event) => { if (isExit(event.error)) event.preventDefault(); });
  window.addEventListener('unhandledrejection', (event) => { if (isExit(event.reason)) event.preventDefault(); });

  // The way back shows where the last press was: the press that ended the
  // program (a tap on SALIR) must not start it again. A phone sends that
  // tap's click after the program has ended, onto the button now under the
  // finger; so a click counts only when its press began on the way back
  // itself (or came from the keyboard, which has no press: detail 0).
  let pressedOnEnded = false;
  endedBox.addEventListener('pointerdown', () => { pressedOnEnded = true; });
  endedBox.addEventListener('click', (event) => {
    const pressed = pressedOnEnded;
    pressedOnEnded = false;
    if (pressed || event.detail === 0) startAgain();
  });

  function ended(status) {
    input.detach();
    frames.stop();
    if (refused) return;
    if (status === 0) {
      // The last frame stays, at rest, with the way back over it.
      frames.setState('ended');
      canvas.classList.add('at-rest');
      pressedOnEnded = false;
      endedBox.hidden = false;
      againButton.focus({ preventScroll: true });
      showText();
    } else {
      failed(say(texts.stopped, { status }), output.join('\n').trim());
    }
  }

  // After the program has ended, J, Enter or Space start it again,
  // wherever the focus is; other keys do nothing.
  const kAgainKeys = ['KeyJ', 'Enter', 'NumpadEnter', 'Space'];
  input.whileEnded = (event) => {
    if (frames.state() !== 'ended') return false;
    if (kAgainKeys.includes(event.code) && !event.altKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      startAgain();
    }
    return true;
  };

  function startAgain() {
    if (frames.state() !== 'ended') return;
    endedBox.hidden = true;
    canvas.classList.remove('at-rest');
    start();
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
    input.loading();
    frames.setState('starting');
    window.createTrivola({
      trivolaPage: page,
      print: (line) => output.push(line),
      printErr: (line) => console.warn(line),
      onExit: ended,
      instantiateWasm: (imports, receive) => {
        compile()
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((error) => failed(say(texts.broken, { files: 'trivola4.wasm' }), `${kGraphicsError}\n${error}`));
        return {};
      },
    });
  }

  fullscreenButton.addEventListener('click', () => {
    toggleFullScreen();
    fullscreenButton.blur();
  });

  if (window.location.protocol === 'file:') {
    // Browsers load no WebAssembly from a file.
    failed(texts.fromFile);
  } else if (typeof WebAssembly !== 'object' || !canvas.getContext) {
    failed(texts.noGraphics, kGraphicsError);
  } else if (typeof window.createTrivola === 'function') {
    start();
  }
  // Without trivola4.js, index.html says which part of the site is missing.
  trivola.ran(document.currentScript);
})();
