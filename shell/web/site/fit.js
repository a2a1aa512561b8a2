// The picture fitted to the window: as large as the space beside or below
// the page's lines allows (the lines beside it when that leaves it
// larger), or the whole screen in full screen; ?scale=N fixes N device
// pixels a picture pixel. The canvas and what it holds are shared with
// frames.js through `trivola.screen`.
'use strict';

(() => {
  const kWidth = 640;
  const kHeight = 480;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  // Nearest neighbour enlarging: Firefox before 93 has no `pixelated`, and
  // its `crisp-edges` is that (a value a browser lacks is ignored, leaving
  // the one set before).
  const kNearest = CSS.supports('image-rendering', 'pixelated') ? 'pixelated' : 'crisp-edges';
  // context: the canvas's, once the program runs; redraw: draws the whole
  // frame again (frames.js), once the canvas has a new size, which forgets
  // its pixels; fixedScale: ?scale=, 0 when none; sized: the canvas has its
  // size for this run.
  const screen = { kWidth, kHeight, canvas, stage, context: null, redraw: () => {}, fixedScale: 0, sized: false };

  // The platform's rule (platform/sharp_scaler.h): from 2 device pixels a
  // picture pixel on, the canvas holds the picture enlarged by the scale
  // rounded up, and the browser reduces it smoothly to its size, so that
  // the inside of every picture pixel keeps its exact colour and only the
  // edges mix; between 1 and 2, and at a whole number, each device pixel
  // shows the picture pixel under its middle (nearest neighbour): the
  // canvas is the picture's own size, which the browser enlarges so
  // (image-rendering: pixelated) on a box of whole device and CSS pixels,
  // with nothing to scale on the page's side.
  function fit() {
    const { context, fixedScale } = screen;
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
    // What the canvas holds: from 2 on, the picture enlarged by a whole
    // number, which the browser reduces smoothly; otherwise the picture at
    // its own size, which the browser enlarges nearest neighbour (or, below
    // 1, reduces smoothly).
    let shape;
    if (!exact && scale >= 2) {
      const k = Math.ceil(scale - 1e-6);
      shape = { w: kWidth * k, h: kHeight * k, smooth: true };
    } else {
      shape = { w: kWidth, h: kHeight, smooth: scale < 1 };
    }
    // Before the program runs, the canvas is the 640x480 first frame that
    // index.html drew: shown nearest neighbour until the program sizes it.
    canvas.style.imageRendering = shape.smooth && context ? 'auto' : kNearest;
    if (context && (shape.w !== canvas.width || shape.h !== canvas.height || !screen.sized)) {
      screen.sized = true;
      canvas.width = shape.w;
      canvas.height = shape.h;
      screen.redraw();
    }
  }

  screen.fit = fit;
  window.trivola.screen = screen;
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  // The first frame index.html may show already sits where the game's will.
  fit();
})();
