// A button that asks the program to do something: it stays disabled while the request runs and its
// answer (the result, or the server's error text) shows beside it.
import { setText, setClass } from './dom.js';

// call(): a promise of {ok, text}.
export async function runAction(button, output, call) {
  button.disabled = true;
  setText(output, '…');
  setClass(output, 'error', false);
  try {
    const answer = await call();
    setText(output, answer.text);
    setClass(output, 'error', !answer.ok);
  } finally {
    button.disabled = false;
  }
}
