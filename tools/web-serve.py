#!/usr/bin/env python3
"""Serves the web build (tools/web.sh): precompressed files (.br, .gz next to each) to browsers
that take them, the right types for wasm and the manifest, and nothing outside the folder.
   web-serve.py --dir SITE [--host ADDR] [--port N]"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {'.wasm': 'application/wasm', '.data': 'application/octet-stream', '.js': 'text/javascript',
         '.webmanifest': 'application/manifest+json', '.html': 'text/html; charset=utf-8', '.png': 'image/png'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        # The service worker keeps the offline copy; the server always answers with the latest build.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()
        accepted = self.headers.get('Accept-Encoding', '')
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + suffix):
                f = open(path + suffix, 'rb')
                self.send_response(200)
                self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Vary', 'Accept-Encoding')
                self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
                self.end_headers()
                return f
        return super().send_head()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or super().guess_type(path)

    def log_message(self, fmt, *args):
        if os.environ.get('MINIGOLF_SERVE_QUIET') != '1':
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--dir', required=True)
    p.add_argument('--host', default='127.0.0.1')
    p.add_argument('--port', type=int, default=8080)
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, 'index.html')):
        sys.exit(f'web-serve: no index.html in {a.dir}: build with `bash tools/web.sh --build` first')
    handler = functools.partial(Handler, directory=a.dir)
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        sys.exit(f'web-serve: cannot listen on {a.host}:{a.port}: {e.strerror}')
    print(f'web-serve: the game is at http://{a.host}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
