// The modes beyond the original game, beside the picture: a control that
// writes the players, the level and the assist into the address and starts
// the game again with them (the program checks them as the command line
// does), and, with the assist on a touch screen, a button for each of its
// keys, H (the hint) and U (undo), which the page then takes as it takes a
// key typed. The choices are index.html's table of parameters (the
// program's table of options, written in by the build), their words its
// table of texts.
'use strict';

(() => {
  const trivola = window.trivola;
  const { texts, options } = trivola;
  const form = document.getElementById('modes');
  const assistKeys = document.getElementById('assist-keys');
  const choices = document.getElementById('mode-choices');

  // What the address chose; a value the program refuses shows as the
  // original game's (the first choice), so that starting again puts it right.
  const chosen = (name) => {
    const value = trivola.text(name);
    return options[name].choices.includes(value) ? value : options[name].choices[0];
  };
  const labelled = (name, control) => {
    const label = document.createElement('label');
    label.append(texts[name], ' ', control);
    return label;
  };
  const selects = ['players', 'level'].map((name) => {
    const select = document.createElement('select');
    select.name = name;
    for (const value of options[name].choices) select.add(new Option(texts.choices[name][value], value));
    select.value = chosen(name);
    return select;
  });
  const [players, level] = selects;
  const assist = document.createElement('input');
  assist.type = 'checkbox';
  assist.name = 'assist';
  assist.checked = chosen('assist') === '1';
  const submit = document.createElement('button');
  submit.type = 'submit';
  submit.textContent = texts.startAgain;
  const assistLabel = document.createElement('label');
  assistLabel.append(assist, ' ', texts.assist);
  choices.append(labelled('players', players), ' ', labelled('level', level), ' ', assistLabel, ' ', submit);

  // Two players leave no move to the computer.
  const showLevel = () => { level.disabled = players.value === '2'; };
  showLevel();
  players.addEventListener('change', showLevel);
  // A choice made, the keys are the game's again.
  for (const control of [players, level, assist]) control.addEventListener('change', () => control.blur());

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    // Two players: no level, as a form leaves out what is disabled.
    const values = {
      players: players.value,
      level: level.disabled ? options.level.choices[0] : level.value,
      assist: assist.checked ? '1' : '0',
    };
    // Into the query, the original game's left out; out of the fragment,
    // where they would count first.
    let next = new URL(window.location.href);
    for (const [name, value] of Object.entries(values)) {
      next = new URL(trivola.addressWithout(name, next.href));
      if (value !== options[name].choices[0]) next.searchParams.set(name, value);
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
  assistKeys.hidden = !(touch && trivola.text('assist') === '1');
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
  trivola.ran(document.currentScript);
})();
