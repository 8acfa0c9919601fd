// The page's side of the movie's ExternalInterface, laid into the page's own world of every frame before
// the page's scripts run. The movie runs in a world of its own; the two worlds share the DOM and nothing
// else, so they talk through DOM events whose payloads are JSON texts:
//   "norrwisp-callback" (on the object element, detail: a name): define element[name] here, a function
//       that sends "norrwisp-invoke" {name, args} to the element and returns what the movie answers with
//       "norrwisp-return" {result} or {error}, all within the call;
//   "norrwisp-pagecall" (on the document, detail {name, args}): call the page's global function `name`
//       and answer at once with "norrwisp-pagereturn" {result}, {missing: true} or {error}.
// Nothing here reaches the host: the page gains no more than it had with a Flash object.
(function () {
  "use strict";
  var parse = JSON.parse;
  var stringify = JSON.stringify;
  var Custom = window.CustomEvent;
  var slice = Array.prototype.slice;

  function send(target, type, payload) {
    target.dispatchEvent(new Custom(type, { detail: stringify(payload) }));
  }

  // Dispatches `type` to `target` and returns the detail of the `answer` event sent back meanwhile.
  function ask(target, type, payload, answer) {
    var reply = null;
    var take = function (event) { reply = event.detail; };
    target.addEventListener(answer, take);
    try {
      send(target, type, payload);
    } finally {
      target.removeEventListener(answer, take);
    }
    return typeof reply === "string" ? parse(reply) : null;
  }

  window.addEventListener("norrwisp-callback", function (event) {
    var element = event.target;
    var name = event.detail;
    if (!element || typeof name !== "string" || !name) return;
    element[name] = function () {
      var reply = ask(element, "norrwisp-invoke", { name: name, args: slice.call(arguments) }, "norrwisp-return");
      if (!reply) return undefined;
      if (reply.error !== undefined) throw new Error(reply.error);
      return reply.result;
    };
  }, true);

  window.addEventListener("norrwisp-pagecall", function (event) {
    var request;
    try {
      request = parse(event.detail);
    } catch (e) {
      return;
    }
    var reply;
    var fn = request && typeof request.name === "string" ? window[request.name] : undefined;
    if (typeof fn !== "function") {
      reply = { missing: true };
    } else {
      try {
        reply = { result: fn.apply(window, Array.isArray(request.args) ? request.args : []) };
      } catch (e) {
        reply = { error: String(e && e.message) };
      }
    }
    try {
      send(event.target, "norrwisp-pagereturn", reply);
    } catch (e) {
      send(event.target, "norrwisp-pagereturn", { error: "result is not JSON" });
    }
  }, true);
})();
