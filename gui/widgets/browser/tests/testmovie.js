// A small movie for the runtime's tests (and the program's movie resource while the real movie is not
// built). It reports through the page's alert, which reaches the position as a page message:
//   "movie started:" + JSON {readyId, sid, a, linkPort, frame}   when it runs
//   "movie refused"                                            when a connection elsewhere than the link fails
//   "movie linked"                                             when the link is open and the handshake sent
//   "movie got:" + text                                        for every CallMethod call, in order
//   "movie library:" + value                                   test.Answer from the library /lib.js, when served
// Every CallMethod text is also sent on the link as a frame of code 4113 with the text as its body.
// Callbacks for the page: "StartTicks" starts a 10 ms interval timer, "Ticks" answers how often it fired.
/* global flash */
(function () {
  var ei = flash.externalInterface;
  var p = flash.parameters;
  var doc = flash.stage.element.ownerDocument;

  function frame(code, text) {
    var body = new TextEncoder().encode(text);
    var bytes = new Uint8Array(8 + body.length);
    var view = new DataView(bytes.buffer);
    view.setInt32(0, code);
    view.setUint32(4, body.length);
    bytes.set(body, 8);
    return bytes;
  }

  var link = new flash.Socket();
  ei.addCallback("CallMethod", function (text) {
    ei.call("alert", "movie got:" + text);
    if (link.connected) {
      link.writeBytes(frame(4113, text));
      link.flush();
    }
    return true;
  });

  var ticks = 0;
  var ticker = null;
  ei.addCallback("StartTicks", function () {
    if (!ticker) ticker = setInterval(function () { ticks++; }, 10);
    return true;
  });
  ei.addCallback("Ticks", function () { return ticks; });

  var port = Number(p.linkPort || 10000);
  var stray = new flash.Socket();
  stray.onerror = function () { ei.call("alert", "movie refused"); };
  stray.connect("127.0.0.1", port + 1);

  link.onconnect = function () {
    link.writeBytes(frame(4097, JSON.stringify({ cmd: 4097, data: { isReady: 1, readyId: Number(p.readyId) } })));
    link.flush();
    ei.call("alert", "movie linked");
  };
  link.connect("localhost", port);

  ei.call("alert", "movie started:" + JSON.stringify({
    readyId: p.readyId, sid: p.sid, a: p.a, linkPort: p.linkPort, frame: doc.location.pathname,
  }));
  ei.call("alert", "DebugInfo:Const");

  var domain = flash.createDomain();
  domain.loadLibrary("/lib.js").then(function () {
    ei.call("alert", "movie library:" + domain.getDefinition("test.Answer"));
  }, function () {});
})();
