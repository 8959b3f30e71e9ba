// share.js - a program in the page's address: its text, UTF-8, compressed
// (deflate) and written in base64url after "#code=", so that a link opens
// the page with the program as it was shared. Browsers without
// CompressionStream write and read the text uncompressed ("u" form).
const COMPRESSED = 'z', PLAIN = 'u';

function toBase64Url(bytes) {
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const bin = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(bin, (c) => c.charCodeAt(0));
}

async function through(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

// The "code" value for a program text.
export async function packProgram(text) {
  const bytes = new TextEncoder().encode(text);
  if (typeof CompressionStream === 'undefined') return PLAIN + toBase64Url(bytes);
  return COMPRESSED + toBase64Url(await through(bytes, new CompressionStream('deflate-raw')));
}

// The program text of a "code" value; throws on a damaged one.
export async function unpackProgram(code) {
  const kind = code[0], bytes = fromBase64Url(code.slice(1));
  if (kind === PLAIN) return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  if (kind !== COMPRESSED) throw new Error('not a program link');
  const raw = await through(bytes, new DecompressionStream('deflate-raw'));
  return new TextDecoder('utf-8', { fatal: true }).decode(raw);
}

// The link that opens the page with this program; strings: the string
// library is on.
export async function linkFor(text, strings) {
  const url = new URL(location.href);
  url.search = '';
  url.hash = `code=${await packProgram(text)}${strings ? '&strings=1' : ''}`;
  return url.href;
}

// What the address asks for: {code, strings} for a shared program,
// {example} for ?example=NAME (or #example=NAME), or {}.
export function addressRequest() {
  const hash = new URLSearchParams(location.hash.replace(/^#/, ''));
  const query = new URLSearchParams(location.search);
  if (hash.get('code')) return { code: hash.get('code'), strings: hash.get('strings') === '1' };
  const example = query.get('example') || hash.get('example');
  return example ? { example } : {};
}
