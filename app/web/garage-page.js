// The page around the game: the loading bar, the options taken from the
// address, the offline cache, and window.garage, the hook tests and tools
// use to ask the running game questions.
//
//   garage.ready            true once the first frame is on the screen
//   garage.firstFrameMs     performance.now() when it was
//   garage.query("scene")   any query of the scenario files: a number, true/false
//                           or text; a query that cannot be answered throws an
//                           Error whose message says why
(function () {
  'use strict';

  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');

  let shown = 0;  // the bar never goes back
  function showProgress(fraction, text) {
    shown = Math.max(shown, Math.min(1, fraction));
    const percent = Math.round(shown * 100);
    loadingFill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    loadingText.textContent = text;
  }

  const garage = {
    ready: false,
    firstFrameMs: null,
    failure: null,
    query(text) {
      if (!window.Module || !Module.calledRun) throw new Error('garage.query: the game is still loading');
      const reply = JSON.parse(Module.ccall('garage_query', 'string', ['string'], [String(text)]));
      if (Object.prototype.hasOwnProperty.call(reply, 'error')) {
        throw new Error('garage.query("' + text + '"): ' + reply.error);
      }
      return reply.value;
    },
    // Called by the game.
    firstFrameShown() {
      garage.firstFrameMs = performance.now();
      garage.ready = true;
      loading.classList.add('done');
    },
    failed(message) {
      garage.failure = String(message);
      console.warn('garage: ' + garage.failure);
      loading.classList.add('done');
      document.getElementById('failed-text').textContent = garage.failure;
      document.getElementById('failed').hidden = false;
    },
  };
  window.garage = garage;

  // ?scene=1&test-scene gives the game --scene=1 --test-scene (the game keeps
  // only the options that make sense in a page).
  const args = [];
  for (const [key, value] of new URLSearchParams(location.search)) {
    args.push(value === '' ? '--' + key : '--' + key + '=' + value);
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (text) => console.log(text),
    // The game's log (a missing object, a refused address) is worth a look, not an error.
    printErr: (text) => console.warn(text),
    // The data package reports "Downloading data... (loaded/total)".
    setStatus(text) {
      const bytes = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      const [loaded, total] = bytes ? [Number(bytes[1]), Number(bytes[2])] : [0, 0];
      if (total > 0) showProgress(loaded / total, 'Loading the garage…');
    },
    // Called as downloads and start-up steps come and go; 0 also comes before the data is in.
    monitorRunDependencies(left) {
      if (left === 0 && shown >= 1) showProgress(1, 'Opening the garage…');
    },
    onAbort(what) {
      garage.failed('the game stopped: ' + what);
    },
  };
  showProgress(0, 'Loading the garage…');

  // Once loaded, the game plays offline: the service worker keeps every file of the page.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('garage: no offline play: ' + e));
    });
  }
})();
