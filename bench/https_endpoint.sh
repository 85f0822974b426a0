# Shared by the benchmarks: a CA made for the run and a loopback HTTPS endpoint (nginx) that
# answers POST with 200 and GET with 400, as a live webhook does. Source it; call
# endpoint_cleanup from the caller's EXIT trap.
# Sets: BENCH_DIR, CA_CERT, PORT, ENDPOINT_PID.

need() {
  local missing=()
  local name
  for name in "$@"; do command -v "$name" >/dev/null || missing+=("$name"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "missing: ${missing[*]} (Debian packages: hyperfine wrk nginx-light curl openssl time)" >&2
    exit 1
  fi
}

endpoint_cleanup() {
  if [ -n "${ENDPOINT_PID:-}" ]; then kill "$ENDPOINT_PID" 2>/dev/null || true; wait "$ENDPOINT_PID" 2>/dev/null || true; fi
  if [ -n "${BENCH_DIR:-}" ]; then rm -rf "$BENCH_DIR"; fi
}

make_ca() {
  BENCH_DIR=$(mktemp -d /tmp/qr-bench-XXXXXX)
  CA_CERT=$BENCH_DIR/ca.pem
  (
    cd "$BENCH_DIR"
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >san.cnf
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 1 \
      -subj '/CN=quarn-ruvaz bench CA' 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1' 2>/dev/null
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
      -days 1 -extfile san.cnf 2>/dev/null
  )
}

port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

start_endpoint() {
  for _ in $(seq 20); do
    PORT=$((20000 + RANDOM % 30000))
    port_is_free "$PORT" && break
  done
  mkdir -p "$BENCH_DIR/nginx"
  cat >"$BENCH_DIR/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $BENCH_DIR/nginx/nginx.pid;
error_log $BENCH_DIR/nginx/error.log warn;
events { worker_connections 128; }
http {
  access_log off;
  client_body_temp_path $BENCH_DIR/nginx/body;
  proxy_temp_path $BENCH_DIR/nginx/proxy;
  fastcgi_temp_path $BENCH_DIR/nginx/fastcgi;
  uwsgi_temp_path $BENCH_DIR/nginx/uwsgi;
  scgi_temp_path $BENCH_DIR/nginx/scgi;
  default_type application/json;
  server {
    listen 127.0.0.1:$PORT ssl;
    ssl_certificate $BENCH_DIR/server.pem;
    ssl_certificate_key $BENCH_DIR/server.key;
    location / {
      if (\$request_method = GET) { return 400 '{"error":{"code":400}}'; }
      return 200 '{"name":"spaces/AAA/messages/1"}';
    }
  }
}
CONF
  nginx -p "$BENCH_DIR/nginx" -c "$BENCH_DIR/nginx.conf" &
  ENDPOINT_PID=$!
  for _ in $(seq 100); do
    if curl -qsS -o /dev/null --cacert "$CA_CERT" "https://127.0.0.1:$PORT/" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "the HTTPS endpoint did not start:" >&2
  cat "$BENCH_DIR/nginx/error.log" >&2 || true
  exit 1
}

# Largest peak resident set (KiB) of five runs of the given command.
peak_rss() {
  local max=0 rss
  for _ in 1 2 3 4 5; do
    rss=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
    [ "$rss" -gt "$max" ] && max=$rss
  done
  echo "$max"
}
