// The site as an app: registers the service worker (sw.js), which keeps the site in the browser
// so that it starts again without the server, and shows the line #update when the worker has
// fetched a newer version for the next start. The program needs none of it: where a browser has
// no service workers (or the page is not served over http(s)), the page runs from the server as
// it always has.
'use strict';

(function () {
  const workers = window.isSecureContext && /^https?:$/.test(location.protocol) &&
    navigator.serviceWorker;
  if (!workers) return;
  const update = document.getElementById('update');
  workers.addEventListener('message', (event) => {
    if (event.data === 'hestiva-newer' && update) update.hidden = false;
  });
  workers.startMessages();
  // A newer version may have been kept before this page started to listen.
  if (workers.controller) workers.controller.postMessage('hestiva-which');
  // Registered once the program has shown its first screen (the page's state is no longer
  // "loading"), so that the worker's first download of the site does not compete with the
  // page's own start.
  const register = () => workers.register('sw.js').catch(() => {});
  const body = document.body;
  if (body.dataset.state !== 'loading') {
    register();
  } else {
    const started = new MutationObserver(() => {
      if (body.dataset.state === 'loading') return;
      started.disconnect();
      register();
    });
    started.observe(body, { attributes: true, attributeFilter: ['data-state'] });
  }
})();
