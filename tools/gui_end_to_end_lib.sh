# The helpers of tools/gui_end_to_end.sh, which sources this file: the waits
# for windows, captions and text, the keys that type and copy, the
# screenshots and the failure report. They read the script's $out (the
# output folder), $main (the main window's id) and pids (what it started).

# Stops what the script started, by pid, the last started first.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
# Fails the check: the reason, the windows shown and a screenshot.
fail() {
  echo "gui_end_to_end: FAILED: $*"
  echo "visible windows:"
  for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
    echo "  $(xdotool getwindowname "$w" 2>/dev/null)"
  done
  shot "failure" "$(xdotool getactivewindow 2>/dev/null)"
  exit 1
}

# Every step waits for the state it needs (a window up, the window the
# keys go to active, the text the editor holds) instead of sleeping: keys
# sent before the window that must take them is active go elsewhere. Each
# wait polls and gives up at its time limit with the state it waited for.
#
# Waits up to $2 seconds for a visible window whose name matches $1; prints
# its id.
wait_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits up to $2 seconds for a shown window of the program whose title is
# exactly $1 (Qt names its windows in _NET_WM_NAME, which a search by name
# does not always read); prints its id.
wait_named() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt "$deadline" ]; do
    for id in $(xdotool search --onlyvisible --class voq 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# Waits up to $2 seconds until the window with id $1 is no longer shown.
# Only what the X server says of the window counts: a look that failed
# otherwise (the server busy) is no answer and is made again.
gone_window() {
  local deadline=$((SECONDS + $2)) said
  while :; do
    said=$(xwininfo -id "$1" 2>&1)
    case "$said" in
      *"Map State: IsViewable"*) ;;
      *"Map State:"* | *"No such window"*) return 0 ;;
    esac
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# Waits up to $2 seconds until window $1 is the active window (the one the
# window manager gave the keyboard).
wait_active() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt "$deadline" ]; do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Waits up to $1 seconds until no progress window of a calculation is
# shown. Its final display ("Calculations Completed") waits up to 10 s for
# Continue before it goes, and the keys meanwhile are the calculation's:
# a command given before it went is lost.
# A search that found nothing says nothing; one that failed (no answer
# from the server) says why and is made again.
calculation_over() {
  local deadline=$((SECONDS + $1)) said
  while [ $SECONDS -lt "$deadline" ]; do
    said=$(xdotool search --onlyvisible --name '^Calculation(s Completed| [Pp]rogress)' 2>&1) || [ -n "$said" ] ||
      return 0
    sleep 0.1
  done
  return 1
}
# The active window's id, once the window manager names one.
active_window() { xdotool getactivewindow 2>/dev/null; }
# Waits up to $2 seconds for a new active window (not $1) named like $3 and,
# when $4 is given, of size $4 (WxH); prints its id.
wait_new_active() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt "$deadline" ]; do
    id=$(active_window)
    if [ -n "$id" ] && [ "$id" != "$1" ] && xdotool getwindowname "$id" 2>/dev/null | grep -q "$3" &&
      { [ -z "${4:-}" ] || xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $4\$"; }; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# Waits up to $2 seconds until the main window's caption matches the
# regular expression $1; prints the caption it last saw when it fails. The
# child windows inside the main window have no window of their own in the
# X server; a maximized one puts its title in the main window's caption,
# as "VOQ Professional Version: - [Plot 1]".
wait_caption() {
  local deadline=$((SECONDS + $2)) name=""
  while [ $SECONDS -lt "$deadline" ]; do
    name=$(xdotool getwindowname "$main" 2>/dev/null)
    [[ "$name" =~ $1 ]] && return 0
    sleep 0.1
  done
  echo "$name"
  return 1
}
# The Equations window's text, through Select All and Copy; waits up to 10 s
# for the clipboard to hold $1 and fails with what it holds.
# Select All and Copy are asked again each second: keys that came while
# the program was busy are not lost for the check.
expect_text() {
  local deadline=$((SECONDS + 10)) asked=0 got=""
  printf '' | xclip -selection clipboard 2>/dev/null
  while [ $SECONDS -lt "$deadline" ]; do
    if [ $SECONDS -ge "$asked" ]; then xdotool key ctrl+a ctrl+c; asked=$((SECONDS + 1)); fi
    got=$(xclip -o -selection clipboard 2>/dev/null)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the Equations window holds '$got', not '$1'"
}
# Types the lines $1 and $2 with Return between them. xdotool sends the
# keys through the X server's test extension to the focused window, in order.
type_lines() {
  xdotool type --delay 30 "$1"
  xdotool key Return
  xdotool type --delay 30 "$2"
}
# Ctrl+C in the active window ($1 names it) must put an SVG picture and a
# bitmap on the X clipboard, which is emptied first.
copy_picture() {
  printf '' | xclip -selection clipboard 2>/dev/null
  xdotool key ctrl+c
  local targets=""
  for _ in $(seq 1 50); do
    targets=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null)
    printf '%s\n' "$targets" | grep -qx 'image/svg+xml' && break
    sleep 0.1
  done
  printf '%s\n' "$targets" | grep -qx 'image/svg+xml' ||
    fail "Ctrl+C in the $1 window put no SVG picture on the clipboard" \
      "(targets: $(printf '%s' "$targets" | tr '\n' ' '))"
  printf '%s\n' "$targets" | grep -qx 'image/png' || fail "Ctrl+C in the $1 window put no bitmap on the clipboard"
}
# A screenshot of the screen as $out/$1.png. With a window id as $2 that
# window is taken on its own too and laid over the screen (the X server's
# picture of the screen leaves a dialog's inside black), and the shot waits
# up to 5 s until the window is painted; with colour=R,G,B as $2 it waits up
# to $3 seconds (15 without) for a pixel of that colour and fails without
# one. A picture the
# X server refused (xwd fails while a window comes or goes on a busy
# machine) is taken again: a colour never seen is never a pass.
shot() {
  local deadline=$((SECONDS + 5)) region="" win=""
  if [[ "${2:-}" == colour=* ]]; then
    region=$2
    deadline=$((SECONDS + ${3:-15}))
  elif [ -n "${2:-}" ]; then
    # The window's place, asked again while the server gives no answer.
    while :; do
      region=$(xwininfo -id "$2" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        END{if (x != "") print x, y}')
      { [ -n "$region" ] || [ $SECONDS -ge "$deadline" ]; } && break
      sleep 0.2
    done
    [ -z "$region" ] || win="$out/$1.window.xwd"
  fi
  while :; do
    if xwd -root -silent > "$out/$1.xwd" 2>/dev/null; then
      [ -z "$win" ] || xwd -id "$2" -silent > "$win" 2>/dev/null || win=""
      python3 - "$out/$1.xwd" "$out/$1.png" $region $win <<'PY' && break
import struct, sys, zlib
def decode(path):
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    size, width, height, bpp, stride, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
    masks = h[14:17]
    pixels = data[size + 12 * ncolors:]
    little = h[7] == 0
    def shift(m):
        s = 0
        while m and not m & 1:
            m >>= 1; s += 1
        return s
    shifts = [shift(m) for m in masks]
    step = max(1, bpp // 8)
    fast = bpp == 32 and little and list(masks) == [0xff0000, 0xff00, 0xff]
    rows = []
    for y in range(height):
        line = pixels[y * stride:(y + 1) * stride]
        row = bytearray(3 * width)
        if fast:
            # 32-bit little-endian pixels are blue, green, red, pad in memory.
            row[0::3] = line[2:4 * width:4]
            row[1::3] = line[1:4 * width:4]
            row[2::3] = line[0:4 * width:4]
        else:
            for x in range(width):
                p = int.from_bytes(line[step * x:step * x + step], 'little' if little else 'big')
                row[3 * x:3 * x + 3] = bytes(((p & masks[i]) >> shifts[i]) & 255 for i in range(3))
        rows.append(row)
    return width, height, rows
width, height, rows = decode(sys.argv[1])
status = 0
if len(sys.argv) == 6:
    # The window laid over the screen at its place; not painted yet while
    # it is black inside.
    x0, y0 = int(sys.argv[3]), int(sys.argv[4])
    w, h, win = decode(sys.argv[5])
    lit = 0
    for yy in range(h):
        if 0 <= y0 + yy < height and x0 < width:
            left = max(0, -x0)
            right = min(w, width - x0)
            rows[y0 + yy][3 * (x0 + left):3 * (x0 + right)] = win[yy][3 * left:3 * right]
        if yy % 4 == 0:
            lit += sum(1 for xx in range(0, w, 4) if any(win[yy][3 * xx:3 * xx + 3]))
    status = 0 if lit * 16 > w * h // 2 else 3
elif len(sys.argv) == 4 and sys.argv[3].startswith('colour='):
    # A colour the picture must hold.
    want = bytes(int(v) for v in sys.argv[3][7:].split(','))
    def holds(r):
        at = r.find(want)
        while at != -1:
            if at % 3 == 0:
                return True
            at = r.find(want, at + 1)
        return False
    status = 0 if any(holds(r) for r in rows) else 3
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(b'\0' + bytes(r) for r in rows), 1)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
sys.exit(status)
PY
    fi
    if [ $SECONDS -ge "$deadline" ]; then
      rm -f "$out/$1.xwd" "$out/$1.window.xwd"
      [[ "$region" != colour=* ]] || return 1
      return 0
    fi
    sleep 0.2
  done
  rm -f "$out/$1.xwd" "$out/$1.window.xwd"
}
