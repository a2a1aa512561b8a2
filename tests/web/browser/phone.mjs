// The page under a finger: the tap that ends the program does not start it
// again, and every control is large enough to tap, its words on one line.
import assert from 'node:assert/strict';
import { waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock } from '../support/native.mjs';
import { kPhone, pictureToPage } from '../support/page_checks.mjs';

const kSalir = [300, 272];  // the menu's SALIR, in the picture's pixels

// Every visible control of the page that is too small for a finger (less
// than 44x44 CSS pixels, a check box's label included), whose words break
// onto a second line, or that lies outside the window.
function unfitControls(page) {
  return page.evaluate(() => {
    const problems = [];
    const controls = document.querySelectorAll('button, select, input, label, a');
    for (const control of controls) {
      if (!control.checkVisibility() || control.closest('.for-screen-readers')) continue;
      const target = control.matches('input') && control.closest('label') ? control.closest('label') : control;
      const box = target.getBoundingClientRect();
      const name = `${control.tagName.toLowerCase()} "${(target.textContent || control.name || '').trim()}"`;
      if (box.width < 44 || box.height < 44) problems.push(`${name} is ${box.width}x${box.height}`);
      if (box.left < 0 || box.top < 0 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) {
        problems.push(`${name} at ${JSON.stringify(box)} leaves the ${innerWidth}x${innerHeight} window`);
      }
      const walker = document.createTreeWalker(control, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.textContent.trim() || node.parentElement.closest('select')) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const lines = [...range.getClientRects()].filter((r) => r.width > 0).length;
        if (lines > 1) problems.push(`${name}: "${node.textContent.trim()}" on ${lines} lines`);
      }
      if (control.matches('select') && control.scrollWidth > control.clientWidth + 1) problems.push(`${name} is cut`);
    }
    return problems;
  });
}

export const cases = {
  // A tap on SALIR ends the program, and the "play again" that appears
  // under the finger does not take that tap's click: the dimmed rest
  // screen is still there a second later, with a finger or a mouse; a tap
  // or a click on the button then starts the game again.
  async a_tap_on_salir_leaves_the_rest_screen({ browser, url }) {
    const ways = [
      { name: 'a finger', context: kPhone, press: (page, x, y) => page.touchscreen.tap(x, y) },
      { name: 'a mouse', context: { viewport: { width: 1280, height: 900 } }, press: (page, x, y) => page.mouse.click(x, y) },
    ];
    for (const way of ways) {
      const context = await browser.newContext(way.context);
      try {
        const page = await context.newPage();
        await page.goto(url);
        await waitForState(page, 'waiting');
        await way.press(page, ...(await pictureToPage(page))(...kSalir));
        await waitForState(page, 'ended');
        await page.waitForTimeout(1000);
        assert.equal(await waitForState(page, ['ended', 'starting', 'running', 'waiting']), 'ended', `${way.name}: SALIR started the game again`);
        assert.equal(await page.isVisible('#again'), true, `${way.name}: no way back`);
        const again = await page.locator('#again').boundingBox();
        await way.press(page, again.x + again.width / 2, again.y + again.height / 2);
        assert.equal(await waitForState(page, ['waiting', 'failed']), 'waiting', `${way.name}: play again`);
        assert.equal(await page.isVisible('#again'), false, way.name);
      } finally {
        await context.close();
      }
    }
  },

  // On a phone held either way, in both languages (their words differ in
  // length), with the hint and undo on (every control shown): each control
  // at least 44x44 CSS pixels, on one line, inside the window; and so the
  // way back after the program has ended.
  async every_control_fits_a_finger_on_a_phone({ browser, url }) {
    for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
      for (const locale of ['es-ES', 'en-GB']) {
        const context = await browser.newContext({ ...kPhone, viewport, locale });
        const where = `${viewport.width}x${viewport.height}, ${locale}`;
        try {
          const page = await context.newPage();
          await page.goto(`${url}?clock=${kClock}&assist=1`);
          await waitForState(page, 'waiting');
          await page.waitForSelector('#assist-keys', { state: 'visible' });
          await page.waitForTimeout(200);  // the refit after the lines
          assert.ok(await page.locator('#lines button, #lines select, #lines input').count() >= 6, where);
          assert.deepEqual(await unfitControls(page), [], `${where}: the game's controls`);
          await page.touchscreen.tap(...(await pictureToPage(page))(...kSalir));
          await waitForState(page, 'ended');
          assert.deepEqual(await unfitControls(page), [], `${where}: after the end`);
          // A refused address: its way to start without the parameter.
          await page.goto(`${url}?level=9`);
          await waitForState(page, 'refused');
          assert.equal(await page.isVisible('#explanation a'), true, where);
          assert.deepEqual(await unfitControls(page), [], `${where}: a refused address`);
        } finally {
          await context.close();
        }
      }
    }
  },
};

await runCasesOf(import.meta.url, cases);
