// The game's window in the page, beside what the program does itself: the first tap asks for the whole
// screen (held in landscape where the browser can), every tap or key wakes the sound (browsers keep it
// asleep until the player touches the page), the back gesture is the game's Escape, a device held upright
// gets a picture asking to turn it, and quitting the game leaves the page.
(function () {
  if (typeof window == 'undefined' || typeof document == 'undefined') return;

  // The sound: Web Audio through the program's OpenAL. Asked again on every gesture, since a phone may
  // suspend it again (a call, another app's sound).
  var audioContext = function () {
    return typeof AL != 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
  };
  var wakeSound = function () {
    var context = audioContext();
    if (context && context.state == 'suspended') context.resume().catch(function () {});
  };
  window.limoSoundState = function () {
    var context = audioContext();
    return context ? context.state : 'none';
  };

  // The whole screen, once, on the first tap; a page already shown full screen (the installed app) asks
  // nothing. Refused or not offered, the game plays on in the page.
  var askedFullScreen = false;
  var askFullScreen = function () {
    if (askedFullScreen) return;
    askedFullScreen = true;
    var root = document.documentElement;
    var standalone = window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches;
    if (standalone || document.fullscreenElement || !document.fullscreenEnabled || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  };

  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, wakeSound, true);
  });
  // Hidden (another app or tab in front, the screen off), the game is silent; shown again, it sounds again
  // if it did before.
  var soundingWhenHidden = false;
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (!context) return;
    if (document.hidden) {
      soundingWhenHidden = context.state == 'running';
      if (soundingWhenHidden) context.suspend().catch(function () {});
    } else if (soundingWhenHidden) {
      context.resume().catch(function () {});
    }
  });
  window.addEventListener('touchend', askFullScreen, true);

  // The back gesture (and the browser's back button): the page keeps one step of history of its own, and
  // going back from it is the game's Escape, held for a moment as a key would be (the game reads it as held).
  var pressEscape = function () {
    var key = { code: 'Escape', key: 'Escape', keyCode: 27, which: 27, bubbles: true };
    window.dispatchEvent(new KeyboardEvent('keydown', key));
    setTimeout(function () { window.dispatchEvent(new KeyboardEvent('keyup', key)); }, 100);
  };
  var leaving = false;
  if (window.history && history.pushState) {
    history.replaceState({ limo: 'base' }, '');
    history.pushState({ limo: 'game' }, '');
    window.addEventListener('popstate', function () {
      if (leaving) return;
      history.pushState({ limo: 'game' }, '');
      pressEscape();
    });
  }

  // The player quit: an installed app's window (or a tab the game opened itself) closes; a tab the browser
  // keeps open says the game has ended, and a tap starts it again.
  window.limoLeave = function () {
    leaving = true;
    window.close();
    setTimeout(function () {
      var ended = document.createElement('div');
      ended.id = 'limo-ended';
      ended.textContent = 'Thanks for playing. Tap to play again.';
      ended.addEventListener('click', function () { location.reload(); });
      document.body.appendChild(ended);
    }, 300);
  };

  // Upright: a picture of the device turning, over the game, until it is held sideways.
  var style = document.createElement('style');
  style.textContent =
    'html:fullscreen, html:fullscreen body { touch-action: none; }' +
    '#limo-turn { display: none; position: fixed; inset: 0; z-index: 10; background: #10233b; color: #f4f1e8;' +
    '  font: 600 6vw sans-serif; flex-direction: column; align-items: center; justify-content: center; }' +
    '@media (orientation: portrait) { #limo-turn { display: flex; } }' +
    '#limo-ended { position: fixed; inset: 0; z-index: 11; background: #10233b; color: #f4f1e8; display: flex;' +
    '  align-items: center; justify-content: center; text-align: center; font: 600 4vmin sans-serif; }' +
    '#limo-turn svg { width: 60vw; max-width: 360px; height: auto; }' +
    '#limo-turn .device { transform-origin: 100px 100px; animation: limo-turn 2.4s ease-in-out infinite; }' +
    '@keyframes limo-turn { 0%, 20% { transform: rotate(0deg); } 55%, 100% { transform: rotate(-90deg); } }';
  var picture =
    '<svg viewBox="0 0 200 200" role="img" aria-label="Turn your device sideways">' +
    '<path d="M 40 48 A 78 78 0 0 1 152 40" fill="none" stroke="#f2b63c" stroke-width="7" stroke-linecap="round"/>' +
    '<path d="M 24 42 L 46 64 L 50 34 Z" fill="#f2b63c"/>' +
    '<g class="device">' +
    '<rect x="68" y="42" width="64" height="116" rx="11" fill="#223a57" stroke="#f4f1e8" stroke-width="6"/>' +
    '<rect x="76" y="56" width="48" height="84" rx="3" fill="#3d8ee0"/>' +
    '<path d="M 78 126 L 96 100 L 108 114 L 122 94 L 122 138 L 78 138 Z" fill="#1f5f99"/>' +
    '<circle cx="100" cy="149" r="4" fill="#f4f1e8"/>' +
    '</g></svg><div>Turn your device</div>';
  var showPicture = function () {
    if (document.getElementById('limo-turn')) return;
    document.head.appendChild(style);
    var turn = document.createElement('div');
    turn.id = 'limo-turn';
    turn.innerHTML = picture;
    document.body.appendChild(turn);
  };
  if (document.body) showPicture();
  else document.addEventListener('DOMContentLoaded', showPicture);
})();
