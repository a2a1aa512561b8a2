// The modes beyond the original game, beside the picture: a control that
// writes the players, the level and the assist into the address and starts
// the game again with them (page.js hands the address's parameters to the
// program, which checks them as the command line does), and, with the
// assist on a touch screen, a button for each of its keys, H (the hint)
// and U (undo), which the page then takes as it takes a key typed.
'use strict';

(() => {
  const form = document.getElementById('modes');
  const assistKeys = document.getElementById('assist-keys');
  if (!form || !assistKeys) return;
  const { players, level, assist } = form.elements;

  // Each choice as the address writes it; the default is left out.
  const kDefaults = { players: '1', level: '1', assist: '0' };
  // A name in the fragment counts over the same name in the query, as the
  // page reads them.
  const chosenIn = (name) => {
    for (const part of [window.location.hash, window.location.search]) {
      const value = new URLSearchParams(part.slice(1)).get(name);
      if (value !== null) return value;
    }
    return null;
  };

  // What the address chose; a value the program refuses shows as the
  // default, so that starting again puts it right.
  for (const select of [players, level]) {
    const value = chosenIn(select.name);
    select.value = [...select.options].some((option) => option.value === value) ? value : kDefaults[select.name];
  }
  assist.checked = chosenIn('assist') === '1';
  // Two players leave no move to the computer.
  const showLevel = () => { level.disabled = players.value === '2'; };
  showLevel();
  players.addEventListener('change', showLevel);
  // A choice made, the keys are the game's again.
  for (const control of [players, level, assist]) control.addEventListener('change', () => control.blur());

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const next = new URL(window.location.href);
    // Two players: no level, as a form leaves out what is disabled.
    const chosen = { players: players.value, level: level.disabled ? '1' : level.value, assist: assist.checked ? '1' : '0' };
    // Into the query; out of the fragment, where they would count first.
    const fragment = new URLSearchParams(next.hash.slice(1));
    for (const [name, value] of Object.entries(chosen)) {
      if (value === kDefaults[name]) next.searchParams.delete(name);
      else next.searchParams.set(name, value);
      if (fragment.has(name)) {
        fragment.delete(name);
        next.hash = fragment.toString();
      }
    }
    // The same address, or a new fragment alone, loads nothing by itself.
    if (next.search !== window.location.search || next.pathname !== window.location.pathname) {
      window.location.assign(next.href);
    } else {
      if (next.href !== window.location.href) window.history.pushState(null, '', next.href);
      window.location.reload();
    }
  });

  // The hint and undo as buttons where there is no keyboard to hand: a tap
  // is the key's press.
  const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  assistKeys.hidden = !(touch && chosenIn('assist') === '1');
  for (const button of assistKeys.querySelectorAll('button[data-key]')) {
    button.addEventListener('click', () => {
      const key = button.dataset.key;
      window.dispatchEvent(new KeyboardEvent('keydown', { key, code: `Key${key.toUpperCase()}` }));
      button.blur();
    });
  }

  // Shown with the page's other lines once the first frame is there (see
  // index.html), and the picture fitted again to the room they leave.
  const root = document.documentElement;
  const reveal = () => {
    if (root.classList.contains('starting')) return false;
    form.hidden = false;
    window.dispatchEvent(new Event('resize'));
    return true;
  };
  if (!reveal()) {
    const observer = new MutationObserver(() => { if (reveal()) observer.disconnect(); });
    observer.observe(root, { attributes: true, attributeFilter: ['class'] });
  }
})();
