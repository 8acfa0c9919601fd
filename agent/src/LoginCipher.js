// The login secret "p": RSA encryption (PKCS #1 v1.5, block type 2) with the site's public key, in Base64.
const forge = require("node-forge/lib/forge");
require("node-forge/lib/rsa");
require("node-forge/lib/util");
require("node-forge/lib/random");

function bigFromBase64(text) {
  return new forge.jsbn.BigInteger(forge.util.bytesToHex(forge.util.decode64(text)), 16);
}

// The public key of a site entry (modulus and exponent as Base64 of big-endian bytes), or null.
function publicKeyFromBase64(modulus, exponent) {
  if (!modulus || !exponent) return null;
  try {
    return forge.pki.rsa.setPublicKey(bigFromBase64(modulus), bigFromBase64(exponent));
  } catch (e) {
    return null;
  }
}

// Name, password, temporary password and user id joined by "|", the name's UTF-8 bytes percent-escaped.
function loginPlainText(account) {
  return [encodeURIComponent(account.user), account.password, account.tempPassword, account.userId].join("|");
}

function encryptLogin(key, account) {
  const bytes = forge.util.encodeUtf8(loginPlainText(account));
  return forge.util.encode64(key.encrypt(bytes, "RSAES-PKCS1-V1_5"));
}

module.exports = { publicKeyFromBase64, loginPlainText, encryptLogin };
