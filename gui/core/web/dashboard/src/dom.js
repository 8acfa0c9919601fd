// Element building for the page. Every text, above all what the server sends (names, log lines, alert
// texts), goes in as a text node, never as markup, so a name like "<img onerror=…>" shows as written.

// el(doc, 'td', {className, text, attrs}, [children]).
export function el(doc, tag, options = {}, children = []) {
  const node = doc.createElement(tag);
  if (options.className) {
    node.className = options.className;
  }
  if (options.text !== undefined && options.text !== null) {
    node.textContent = String(options.text);
  }
  for (const [name, value] of Object.entries(options.attrs ?? {})) {
    node.setAttribute(name, String(value));
  }
  for (const child of children) {
    node.append(child);
  }
  return node;
}

// Changes a node's text only when it differs: a state arrives every second and most of it is as it was.
export function setText(node, text) {
  const value = text === undefined || text === null ? '' : String(text);
  if (node.textContent !== value) {
    node.textContent = value;
  }
}

export function setClass(node, name, on) {
  if (node.classList.contains(name) !== Boolean(on)) {
    node.classList.toggle(name, Boolean(on));
  }
}

export function setHidden(node, hidden) {
  if (node.hidden !== Boolean(hidden)) {
    node.hidden = Boolean(hidden);
  }
}
