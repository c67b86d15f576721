// The page around the game: the loading screen, the options taken from the
// address, the turn-your-device picture, the safe area, the sound button, full
// screen on phones, the offline cache, and window.garage, the hook tests and
// tools use to ask the running game questions.
//
//   garage.ready            true once the first frame is on the screen
//   garage.assetsComing()   true while a later scene's data package is on its way (asked by
//                           the game: after a package did not come it is false once, then
//                           the next question asks for the package again)
//   garage.firstFrameMs     performance.now() when it was
//   garage.covered          true while the turn-your-device picture covers the game
//   garage.safeArea         {left, top, right, bottom}: CSS pixels kept clear of a notch
//   garage.soundOn          the sound button's state, remembered between visits
//   garage.query("scene")   any query of the scenario files: a number, true/false
//                           or text; a query that cannot be answered throws an
//                           Error whose message says why
//   garage.awaitStep(f)     for tests, with ?test-steps=N (N game frames in each
//                           browser frame): f() is asked after each of them, and
//                           once it is true the browser frame shows that one
//                           (garage.awaitStep(null) stops asking)
(function () {
  'use strict';

  // The page's words in the family's language: ?lang=CODE, else the first of
  // the browser's languages the game speaks (fr-CA finds fr, pt finds pt-BR),
  // else English. The game is told the same (--lang), or the address's own
  // code, which it names in its log when it does not speak it.
  const allWords = window.garageTexts || {};
  function speaks(wanted) {
    const spoken = Object.keys(allWords);
    const fold = (code) => String(code).replace(/_/g, '-').toLowerCase();
    for (const want of wanted) {
      const w = fold(want || '');
      if (!w) continue;
      const exact = spoken.find((code) => fold(code) === w);
      if (exact) return exact;
      const near = spoken.find((code) => fold(code).split('-')[0] === w.split('-')[0]);
      if (near) return near;
    }
    return 'en';
  }
  const askedLanguage = new URLSearchParams(location.search).get('lang');
  const language = speaks(askedLanguage !== null ? [askedLanguage] : Array.from(navigator.languages || []));
  const words = allWords[language] || {};
  const t = (english) => words[english] || english;
  document.documentElement.lang = language;

  const loading = document.getElementById('loading');
  loading.setAttribute('aria-label', t('Loading'));
  document.getElementById('turn-device').setAttribute('aria-label', t('Turn your device sideways'));
  document.getElementById('failed-title').textContent = t('Oh no! The garage could not open here.');
  document.getElementById('sound').title = t('Sound on or off (M)');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const soundButton = document.getElementById('sound');
  const safeAreaProbe = document.getElementById('safe-area');
  const SOUND_KEY = 'little-garage.sound';
  // How long the page waits for what may never come. A test may set
  // window.garageTiming before this script runs to wait less.
  const timing = {
    stallMs: 8000,          // a download with no byte for this long is asked for again
    attempts: 4,            // of each download, before it is given up
    pauseMs: 400,           // before the second attempt; one more of it before each further one
    contextWaitMs: 20000,   // for a WebGL context lost before the game could draw
    ...window.garageTiming,
  };

  let shown = 0;  // the bar never goes back
  let awaited = null;  // garage.awaitStep's predicate
  function showProgress(fraction, text) {
    shown = Math.max(shown, Math.min(1, fraction));
    const percent = Math.round(shown * 100);
    loadingFill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    loadingText.textContent = text;
  }

  function gameRunning() {
    return Boolean(window.Module && Module.calledRun);
  }

  const garage = {
    ready: false,
    firstFrameMs: null,
    failure: null,
    covered: false,
    safeArea: { left: 0, top: 0, right: 0, bottom: 0 },
    soundOn: true,
    query(text) {
      if (!gameRunning()) throw new Error('garage.query: the game is still loading');
      const reply = JSON.parse(Module.ccall('garage_query', 'string', ['string'], [String(text)]));
      if (Object.prototype.hasOwnProperty.call(reply, 'error')) {
        throw new Error('garage.query("' + text + '"): ' + reply.error);
      }
      return reply.value;
    },
    awaitStep(predicate) {
      awaited = predicate;
    },
    // Asked by the game after each of its steps.
    stepAwaited() {
      if (!awaited) return false;
      try {
        return Boolean(awaited());
      } catch (e) {
        return false;  // not yet answerable (an object still to come): the test asks again
      }
    },
    setSound(on) {
      garage.soundOn = Boolean(on);
      soundButton.setAttribute('aria-pressed', String(garage.soundOn));
      soundButton.setAttribute('aria-label', t(garage.soundOn ? 'Sound on' : 'Sound off'));
      try {
        localStorage.setItem(SOUND_KEY, garage.soundOn ? 'on' : 'off');
      } catch (e) {
        // a private window may keep nothing: the button still works for this visit
      }
      if (gameRunning()) Module.ccall('garage_set_sound', null, ['number'], [garage.soundOn ? 1 : 0]);
    },
    // Asked by the game before it loads a scene whose file is not there yet:
    // it waits while this is true, and loads (or reports it missing) after.
    // A package given up on is reported missing once (the game shows its
    // friendly screen, whose button goes back to the start); asked again, the
    // page fetches it again.
    assetsComing() {
      if (packagesComing === 0 && laterMissingTold) fetchLaterScenes();
      laterMissingTold = packagesComing === 0 && nextLater < afterStart.length;
      return packagesComing > 0;
    },
    // Called by the game.
    firstFrameShown() {
      garage.firstFrameMs = performance.now();
      garage.ready = true;
      loading.classList.add('done');
      // The button may have been pressed while the game loaded.
      garage.setSound(garage.soundOn);
      fetchLaterScenes();
    },
    failed(message) {
      if (garage.failure !== null) return;  // the first reason is the one to show
      garage.failure = String(message);
      console.warn('garage: ' + garage.failure);
      loading.classList.add('done');
      document.getElementById('failed-text').textContent = garage.failure;
      document.getElementById('failed').hidden = false;
    },
  };
  window.garage = garage;

  // Making the WebGL context with its screen-sized drawing buffer takes the
  // browser a long moment: made now, while the game's code and data download,
  // the game takes it over when it starts instead of waiting for it. Sized
  // and asked for as the game does (platform/web/webgl_attributes.h): the
  // browser keeps a canvas's first context, whatever is asked for later.
  function makeContextEarly() {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    canvas.width = Math.round(box.width * ratio);
    canvas.height = Math.round(box.height * ratio);
    canvas.getContext('webgl', {
      alpha: false,
      depth: false,
      stencil: false,
      antialias: false,
      premultipliedAlpha: true,
      preserveDrawingBuffer: false,
      powerPreference: 'default',
      failIfMajorPerformanceCaveat: false,
    });
  }

  // A right click or a long press opens no menu over the game.
  document.getElementById('canvas').addEventListener('contextmenu', (e) => e.preventDefault());

  // The context may be lost before the game can take it over (a phone short of
  // memory): handled here, as the browser gives back only a context whose loss
  // was handled, and the game waits for it behind the loading screen. If it
  // does not come back, the wait ends with the page's message.
  let contextWait = null;
  document.getElementById('canvas').addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    if (garage.ready || contextWait !== null) return;
    contextWait = setTimeout(() => {
      if (!garage.ready) garage.failed('the browser took the game\'s picture away and did not give it back');
    }, timing.contextWaitMs);
  });
  document.getElementById('canvas').addEventListener('webglcontextrestored', () => {
    clearTimeout(contextWait);
    contextWait = null;
  });
  document.getElementById('failed-again').addEventListener('click', () => location.reload());

  // Upright, a phone or a tablet is asked to turn, and the game waits behind
  // the picture (its time and its sound stand still). A desktop browser without
  // touch never asks: a narrow window shows the game with the backdrop around it.
  const upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  function followTurn() {
    garage.covered = upright.matches;
    document.documentElement.classList.toggle('turn', garage.covered);
  }
  upright.addEventListener('change', followTurn);
  followTurn();

  // env(safe-area-inset-*) reaches script only through a styled element.
  function measureSafeArea() {
    const style = getComputedStyle(safeAreaProbe);
    const px = (value) => parseFloat(value) || 0;
    garage.safeArea = {
      left: px(style.paddingLeft),
      top: px(style.paddingTop),
      right: px(style.paddingRight),
      bottom: px(style.paddingBottom),
    };
  }
  window.addEventListener('resize', measureSafeArea);
  window.addEventListener('orientationchange', measureSafeArea);
  measureSafeArea();

  // Sound on or off: the button, and the M key on a desktop; remembered between visits.
  try {
    garage.soundOn = localStorage.getItem(SOUND_KEY) !== 'off';
  } catch (e) {
    garage.soundOn = true;
  }
  soundButton.setAttribute('aria-pressed', String(garage.soundOn));
  soundButton.setAttribute('aria-label', t(garage.soundOn ? 'Sound on' : 'Sound off'));
  function resumeAudio() {
    // The button is a gesture too: sound switched on can start at once.
    if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx &&
        AL.currentCtx.audioCtx.state !== 'running') {
      AL.currentCtx.audioCtx.resume();
    }
  }
  soundButton.addEventListener('click', () => {
    garage.setSound(!garage.soundOn);
    resumeAudio();
  });
  window.addEventListener('keydown', (e) => {
    if ((e.key === 'm' || e.key === 'M') && !e.repeat && !e.ctrlKey && !e.metaKey && !e.altKey) {
      garage.setSound(!garage.soundOn);
    }
  });

  // The first tap asks for full screen on a phone or a tablet, where the
  // browser allows it; the installed app opens full screen already.
  const touchScreen = window.matchMedia('(pointer: coarse)');
  const installed = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)');
  function askForFullScreen() {
    const root = document.documentElement;
    if (!touchScreen.matches || installed.matches || document.fullscreenElement) return;
    if (!document.fullscreenEnabled || typeof root.requestFullscreen !== 'function') return;
    root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {
      // refused (an embedded page, a browser that says no): the game plays as it is
    });
  }
  document.addEventListener('touchend', askForFullScreen, { once: true });

  // While the game plays full screen (or as the installed app) the phone keeps
  // it the right way round, where the browser allows that, and the screen
  // awake. The wake lock goes when the page is hidden and comes back with it.
  const playingFullScreen = () => Boolean(document.fullscreenElement) || installed.matches;
  function lockLandscape() {
    const orientation = screen.orientation;
    if (!orientation || typeof orientation.lock !== 'function') return;
    orientation.lock('landscape').catch(() => {
      // not allowed here (a tablet's own lock, a desktop): the turn picture still asks
    });
  }
  let wakeLock = null;
  let askingToStayAwake = false;
  async function stayAwake() {
    if (wakeLock || askingToStayAwake || !navigator.wakeLock || document.visibilityState !== 'visible' ||
        !playingFullScreen()) return;
    askingToStayAwake = true;
    try {
      const lock = await navigator.wakeLock.request('screen');
      lock.addEventListener('release', () => {
        if (wakeLock === lock) wakeLock = null;
      });
      // Hidden or out of full screen while it was asked for: give it back at once.
      if (document.visibilityState === 'visible' && playingFullScreen()) wakeLock = lock;
      else lock.release().catch(() => {});
    } catch (e) {
      // refused (a battery saver, a policy): the screen may dim as it would
    } finally {
      askingToStayAwake = false;
    }
  }
  function mayDim() {
    if (!wakeLock) return;
    const lock = wakeLock;
    wakeLock = null;
    lock.release().catch(() => {});
  }
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement) {
      lockLandscape();
      stayAwake();
    } else {
      mayDim();
    }
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') stayAwake();
    else mayDim();
  });
  if (installed.matches) {
    lockLandscape();
    stayAwake();
  }

  // ?scene=1&test-scene gives the game --scene=1 --test-scene (the game keeps
  // only the options that make sense in a page).
  const args = [];
  for (const [key, value] of new URLSearchParams(location.search)) {
    if (key !== 'lang') args.push(value === '' ? '--' + key : '--' + key + '=' + value);
  }
  if (!garage.soundOn && !args.includes('--mute')) args.push('--mute');
  // A code the game does not speak goes to it as asked, for its log line; one
  // that could not be a language code at all is not passed on.
  const askedCode = /^[A-Za-z0-9_-]{1,16}$/.test(askedLanguage || '') ? askedLanguage : null;
  args.push('--lang=' + (askedCode !== null && language === 'en' ? askedCode : language));

  // The game's data packages (garage-packages.js, written by the build). The
  // first screen's comes before the first frame; each later scene's after it,
  // one at a time in the order the game plays them, as a scene may use the
  // atlases of a package before its own. The address may start the game
  // further on (?scene=3), or in the engine's test scene: then what that needs
  // comes first.
  const packages = window.garagePackages || [];
  const role = (name) => packages.filter((p) => p.role === name);
  // Read as the game reads them: "?test-scene=1" is no test scene (the game
  // drops that option, and starts as usual), and a page built without the
  // test scene has none to give.
  if (args.includes('--test-scene') && role('test').length === 0) {
    args.splice(args.indexOf('--test-scene'), 1);
    console.warn('garage: the page drops the option "--test-scene": this page has no test scene');
  }
  const testScene = args.includes('--test-scene');
  const startsLater = args.some((a) => a.startsWith('--scene='));
  const beforeStart = testScene ? role('test') : startsLater ? [...role('first'), ...role('later')] : role('first');
  const afterStart = testScene || startsLater ? [] : role('later');
  let packagesComing = 0;
  let nextLater = 0;  // afterStart[nextLater] is the next later package to fetch
  let laterMissingTold = false;

  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Reads one package whole, reporting its bytes as they come; a dropped
  // connection, a server error or a server that stops answering is tried
  // again a few times.
  async function fetchPackage(pkg, progress) {
    for (let attempt = 1; ; ++attempt) {
      let got = 0;
      const stop = new AbortController();
      let stall = null;
      const waitForMore = () => {
        clearTimeout(stall);
        stall = setTimeout(() => stop.abort(new Error(pkg.data + ': nothing came for ' + timing.stallMs + ' ms')),
                           timing.stallMs);
      };
      try {
        waitForMore();
        const response = await fetch(pkg.data, { signal: stop.signal });
        if (!response.ok) throw new Error(pkg.data + ': ' + response.status + ' ' + response.statusText);
        const bytes = new Uint8Array(pkg.size);
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          waitForMore();
          if (done) break;
          if (got + value.length > bytes.length) throw new Error(pkg.data + ' is longer than the build wrote it');
          bytes.set(value, got);
          got += value.length;
          progress(value.length);
        }
        if (got !== bytes.length) throw new Error(pkg.data + ' came short: ' + got + ' of ' + bytes.length + ' bytes');
        return bytes;
      } catch (e) {
        progress(-got);
        if (attempt >= timing.attempts) throw e;
        await pause(timing.pauseMs * attempt);
      } finally {
        clearTimeout(stall);
      }
    }
  }
  // The package's files go where the game reads them (/assets/..., /test-assets/...).
  function install(pkg, bytes) {
    for (const [file, start, end] of pkg.files) {
      const slash = file.lastIndexOf('/');
      Module.FS_createPath('/', file.slice(1, slash), true, true);
      Module.FS_createDataFile(file.slice(0, slash), file.slice(slash + 1), bytes.subarray(start, end),
                               true, true, true);
    }
  }

  // Fetched at once, beside the game's code; installed once its file system is up.
  const total = beforeStart.reduce((sum, p) => sum + p.size, 0);
  let loaded = 0;
  const startData = Promise.all(beforeStart.map((pkg) => fetchPackage(pkg, (n) => {
    loaded += n;
    if (total > 0) showProgress(loaded / total, t('Loading the garage…'));
  })));

  // Later scenes' packages: one after another, so that a scene's file being
  // there means every package before its own is there too. One that does not
  // come stops the others until the game asks again.
  let laterScenesDone;
  const laterScenesCame = new Promise((resolve) => (laterScenesDone = resolve));
  function fetchLaterScenes() {
    if (nextLater >= afterStart.length) laterScenesDone();
    if (packagesComing > 0 || nextLater >= afterStart.length) return;
    packagesComing = afterStart.length - nextLater;
    (async () => {
      for (; nextLater < afterStart.length; ++nextLater, --packagesComing) {
        const pkg = afterStart[nextLater];
        try {
          install(pkg, await fetchPackage(pkg, () => {}));
        } catch (e) {
          console.warn('garage: a scene\'s data did not come (asked for again when the game needs it): ' +
                       e.message);
          packagesComing = 0;
          laterScenesDone();
          return;
        }
      }
      laterScenesDone();
    })();
  }

  // The game's code compiles in the background from now on, while the page
  // makes the context and the data still downloads, rather than once garage.js
  // has run. A server that does not call it application/wasm gets it compiled
  // from its bytes instead.
  const gameCode = WebAssembly.compileStreaming(fetch('garage.wasm'))
    .catch(() => fetch('garage.wasm').then((r) => {
      if (!r.ok) throw new Error('garage.wasm: ' + r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));

  window.Module = {
    canvas: document.getElementById('canvas'),
    instantiateWasm(imports, receive) {
      gameCode.then((code) => WebAssembly.instantiate(code, imports).then((game) => [game, code]))
        .then(([game, code]) => receive(game, code), (e) => garage.failed('the game\'s code did not come: ' + e.message));
      return {};  // it comes later
    },
    arguments: args,
    print: (text) => console.log(text),
    // The game's log (a missing object, a refused address) is worth a look, not an error.
    printErr: (text) => console.warn(text),
    // The game starts once the data it needs first is in its file system.
    preRun: [() => {
      Module.addRunDependency('garage-data');
      startData.then((all) => {
        all.forEach((bytes, i) => install(beforeStart[i], bytes));
        showProgress(1, t('Opening the garage…'));
        Module.removeRunDependency('garage-data');
      }, (e) => garage.failed('the game\'s data did not come: ' + e.message));
    }],
    onAbort(what) {
      garage.failed('the game stopped: ' + what);
    },
  };
  showProgress(0, t('Loading the garage…'));
  makeContextEarly();

  // Once loaded, the game plays offline: the service worker keeps every file of
  // the page. It comes once the page has fetched them all, later scenes too, so
  // that what it keeps is what the browser has just fetched (the server answers
  // its question "not modified"), not a second download.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    const loaded = new Promise((resolve) => window.addEventListener('load', resolve, { once: true }));
    Promise.all([loaded, laterScenesCame]).then(() => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('garage: no offline play: ' + e));
    });
  }
})();
