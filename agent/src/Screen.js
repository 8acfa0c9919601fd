// What the movie draws on its stage: one line of text (messages, queue place) and the loading progress.

class Screen {
  constructor(stage) {
    this.root = stage && stage.root;
    this.text = "";
    this.progress = null;
    this.loading = false;
    this._line = null;
    this._bar = null;
  }

  _element(style) {
    if (!this.root || !this.root.ownerDocument) return null;
    const el = this.root.ownerDocument.createElement("div");
    el.style.cssText = style;
    this.root.appendChild(el);
    return el;
  }

  show(text) {
    this.text = String(text);
    if (!this._line) this._line = this._element("font:14px sans-serif;color:#f0e6c8;padding:16px;white-space:pre-line");
    if (this._line) this._line.textContent = this.text;
  }

  showLoading() {
    this.loading = true;
    if (!this._bar) this._bar = this._element("font:12px sans-serif;color:#c8d8f0;padding:0 16px");
    this.setProgress(0);
  }

  setProgress(percent) {
    this.progress = percent;
    if (this._bar) this._bar.textContent = this.loading ? `Loading… ${Math.round(percent)}%` : "";
  }

  closeLoading() {
    this.loading = false;
    if (this._bar) {
      if (typeof this._bar.remove === "function") this._bar.remove();
      this._bar = null;
    }
    if (this._line && this.text === "") this._line.textContent = "";
  }
}

module.exports = { Screen };
