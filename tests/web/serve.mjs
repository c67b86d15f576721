// Serves the web page (build/web, or the folder given) on 127.0.0.1 only.
//   scripts/web-serve [DIR] [PORT]      default build/web and port 8080; PORT 0 picks a free one
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from './static-server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dir = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const portText = process.argv[3] ?? process.env.PORT ?? '8080';
const port = Number(portText);
if (!existsSync(path.join(dir, 'index.html'))) {
  console.error(`web-serve: there is no page in ${dir} ('make web' builds it)`);
  process.exit(1);
}
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`web-serve: "${portText}" is not a port number`);
  process.exit(2);
}
const { url } = await startServer(dir, port);
console.log(`serving ${dir}`);
console.log(`open ${url}   (test scene: ${url}?test-scene; Ctrl-C stops)`);
