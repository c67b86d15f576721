// A small static file server for the web page, on the loopback address only:
// the browser tests, scripts/web-serve and scripts/web-measure use it. A file
// with a precompressed copy beside it (file.gz, which 'make web' writes) goes
// out compressed to a browser that takes gzip.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ttf': 'font/ttf',
  '.gz': 'application/gzip',
};

// The file a request path names inside root, or null for anything that would
// leave it (.., encoded or not) or that is not a plain path.
export function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const relative = path.normalize(decoded).replace(/^(\.\.(\/|\\|$))+/, '');
  const file = path.join(root, relative);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  return file.endsWith(path.sep) || file === root ? path.join(file, 'index.html') : file;
}

// True when the request's Accept-Encoding takes gzip (and does not refuse it with q=0).
export function takesGzip(acceptEncoding) {
  for (const part of String(acceptEncoding || '').toLowerCase().split(',')) {
    const [coding, ...params] = part.trim().split(';').map((p) => p.trim());
    if (coding !== 'gzip' && coding !== '*') continue;
    const q = params.find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  }
  return false;
}

// The precompressed copy of a file, when there is one no older than the file.
async function gzipped(file, info) {
  const packed = await stat(file + '.gz').catch(() => null);
  return packed && packed.isFile() && packed.mtimeMs >= info.mtimeMs ? { file: file + '.gz', info: packed } : null;
}

// Resolves to { server, url, served } once listening; port 0 picks a free one.
// served lists the answers to GET and HEAD of files: { file (in directory), status, bytes }.
// cacheSeconds lets browsers keep files that long (as many real servers do);
// by default every request asks again, so a rebuilt page always shows.
export function startServer(directory, port = 0, { cacheSeconds = 0 } = {}) {
  const root = path.resolve(directory);
  const served = [];
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = fileFor(root, url.pathname);
    const info = file && (await stat(file).catch(() => null));
    if (!info || !info.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const packed = takesGzip(request.headers['accept-encoding']) ? await gzipped(file, info) : null;
    const sent = packed || { file, info };
    // As most static servers do: a browser asking again about a file it has gets "not modified".
    const tag = `W/"${sent.info.size.toString(16)}-${Math.floor(sent.info.mtimeMs).toString(16)}"`;
    const cacheControl = cacheSeconds > 0 ? `max-age=${cacheSeconds}` : 'no-cache';
    if (request.headers['if-none-match'] === tag) {
      served.push({ file: path.relative(root, file), status: 304, bytes: 0 });
      response.writeHead(304, { ETag: tag, Vary: 'Accept-Encoding', 'Cache-Control': cacheControl }).end();
      return;
    }
    served.push({ file: path.relative(root, file), status: 200, bytes: request.method === 'HEAD' ? 0 : sent.info.size });
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': sent.info.size,
      ...(packed ? { 'Content-Encoding': 'gzip' } : {}),
      Vary: 'Accept-Encoding',
      ETag: tag,
      'Cache-Control': cacheControl,
      // No other site may show the game inside a frame of its own (the page's
      // meta policy cannot say this: only a header can).
      'Content-Security-Policy': "frame-ancestors 'self'",
    });
    if (request.method === 'HEAD') response.end();
    // A file may vanish after its stat (a test's site folder removed while the page
    // still fetches its later packages): that response ends cut short, the server goes on.
    else createReadStream(sent.file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, served });
    });
  });
}
