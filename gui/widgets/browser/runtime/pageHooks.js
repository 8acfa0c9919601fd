// The page hook, laid into the page's own world of every frame before the page's scripts run: alert,
// prompt and confirm show nothing, hand their text to the position (a native alert of the hook marker
// followed by the text, which the host catches and never shows) and return true.
(function () {
  "use strict";
  var marker = "00000NorrZandrel_HackAlertFlag00000";
  var nativeAlert = window.alert;
  ["alert", "prompt", "confirm"].forEach(function (name) {
    window[name] = function (str) {
      nativeAlert.call(window, marker + str);
      return true;
    };
  });
})();
