"""A crowd at the phone port during a game, against the real program held to 1,024 open files:
2,000 idle and 500 slow connections, 200 channel requests with wrong tokens, a 64 KiB header and an
endless one. Meanwhile the phone player answers, loads the page again and reconnects; the next song
opens; and once the crowd leaves, the program's descriptors come back to their level. Loopback
only. Reports descriptors and memory before, during and after."""

import json
import os
import resource
import socket
import sys
import threading
import time

import websocket

import velkora_e2e as e2e
import wizard_steps as wizard

IDLE = 2000
SLOW = 500
WRONG_TOKENS = 200


def figures(pid):
    fds = len(os.listdir("/proc/%d/fd" % pid))
    rss = 0
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return fds, rss


def open_files(pid):
    names = []
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            names.append(os.readlink("/proc/%d/fd/%s" % (pid, fd)))
        except OSError:
            pass
    return names


def sanitized(pid):
    with open("/proc/%d/maps" % pid) as maps:
        return "libasan" in maps.read()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def http_get(port, path, timeout=3.0):
    """The status and body of one page request; (0, b"") when refused or cut off."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.sendall(b"GET " + path.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            reply = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
                # Whole once the body's announced length is in, closed or not.
                head, _, body = reply.partition(b"\r\n\r\n")
                for line in head.split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length" and len(body) >= int(value):
                        return int(reply[9:12]), body
    except OSError:
        return 0, b""
    if not reply.startswith(b"HTTP/1.1 "):
        return 0, reply
    return int(reply[9:12]), reply.split(b"\r\n\r\n", 1)[-1]


class Phone:
    """The phone player: its page, its channel, and a press of answer 1 for every open question."""

    def __init__(self, link):
        self.port = int(link.split(":")[2].split("/")[0])
        self.page = "/" + link.split("/", 3)[3]
        # As the page does: an id of its own, and the seat's fresh token once it has joined.
        self.pad = "crowd-test-phone-1"
        self.views = []
        self.answered = set()
        self.auto_answer = False
        self.ws = None
        self.lock = threading.Lock()

    def load_page(self, timeout):
        deadline = time.time() + timeout
        attempts = 0
        while time.time() < deadline:
            attempts += 1
            status, body = http_get(self.port, self.page)
            if status == 200 and b"Answer 4" in body:
                return attempts
            time.sleep(0.2)
        raise e2e.Failure("the phone's page did not load in %.0f s (%d attempts)" % (timeout, attempts))

    def connect(self, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                channel = "ws://127.0.0.1:%d%s?pad=%s" % (self.port, self.page.replace("/p/", "/ws/"), self.pad)
                self.ws = websocket.create_connection(channel, timeout=5)
                break
            except Exception:
                time.sleep(0.2)
        else:
            raise e2e.Failure("the phone's channel did not open in %.0f s" % timeout)
        threading.Thread(target=self.listen, args=(self.ws,), daemon=True).start()

    def listen(self, ws):
        while True:
            try:
                view = json.loads(ws.recv())
            except Exception:
                return
            if isinstance(view.get("token"), str):
                with self.lock:
                    self.page = "/p/" + view["token"]
                continue
            with self.lock:
                self.views.append(view)
            if view.get("phase") == "answered":
                self.answered.add(view.get("question"))
            if self.auto_answer and view.get("phase") == "open":
                self.press(1)

    def press(self, answer):
        try:
            self.ws.send(json.dumps({"press": answer}))
        except Exception:
            pass

    def last(self):
        with self.lock:
            return self.views[-1] if self.views else {}


class Crowd:
    """Everything that is not a phone."""

    def __init__(self, port):
        self.port = port
        self.sockets = []
        self.wrong_answered = 0
        self.wrong_dropped = 0
        self.big_header_status = None
        self.endless_sent = 0

    def open_idle(self, count):
        for _ in range(count):
            s = socket.socket()
            s.setblocking(False)
            s.connect_ex(("127.0.0.1", self.port))
            self.sockets.append(s)

    def open_slow(self, count, seconds):
        slow = []
        for _ in range(count):
            s = socket.socket()
            s.setblocking(False)
            s.connect_ex(("127.0.0.1", self.port))
            slow.append(s)
        self.sockets.extend(slow)
        head = b"GET /p/00000000000000000000000000000000 HTTP/1.1\r\nX-Slow: " + b"a" * 64
        end = time.time() + seconds
        at = 0
        while time.time() < end and at < len(head):
            for s in slow:
                try:
                    s.send(head[at:at + 1])
                except OSError:
                    pass
            at += 1
            time.sleep(0.5)

    def wrong_token(self, number):
        request = ("GET /ws/%032x HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" % number)
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=3) as s:
                s.sendall(request.encode())
                return s.recv(64).startswith(b"HTTP/1.1 404")
        except OSError:
            return False

    def wrong_tokens(self, count, timeout):
        """The first once it reaches the server (the crowd's late connections, their SYNs retried
        by the kernel, may still fill this address's share), then the rest at once."""
        deadline = time.time() + timeout
        while not self.wrong_token(1):
            if time.time() > deadline:
                raise e2e.Failure("no wrong-token request reached the server in %.0f s" % timeout)
            time.sleep(0.2)
        self.wrong_answered = 1
        for number in range(2, count + 1):
            if self.wrong_token(number):
                self.wrong_answered += 1
            else:
                self.wrong_dropped += 1

    def big_header(self, timeout):
        """Sent again while the crowd's late connections (their SYNs retried by the kernel) still
        fill this address's share of the server."""
        head = b"GET / HTTP/1.1\r\nX-Big: " + b"a" * (64 * 1024) + b"\r\n\r\n"
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                    try:
                        s.sendall(head)
                    except OSError:
                        pass
                    self.big_header_status = s.recv(12)
            except OSError:
                self.big_header_status = b""
            if self.big_header_status:
                return
            time.sleep(0.2)

    def endless_header(self):
        chunk = b"X-Endless: " + b"a" * (64 * 1024 - 13) + b"\r\n"
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                s.sendall(b"GET / HTTP/1.1\r\n")
                while self.endless_sent < 16 * 1024 * 1024:
                    s.sendall(chunk)
                    self.endless_sent += len(chunk)
        except OSError:
            pass  # cut off by the server, as it should be

    def give_up_pending(self):
        """Connections still waiting for the server (their SYNs retried by this machine's kernel
        for a minute) are given up; the open ones stay open. Without this the crowd keeps arriving
        long after it was sent, and the requests below could not tell what the server does."""
        import select
        poller = select.poll()
        for s in self.sockets:
            poller.register(s, select.POLLOUT)
        ready = {fd for fd, _ in poller.poll(0)}
        pending = [s for s in self.sockets if s.fileno() not in ready]
        for s in pending:
            s.close()
        self.sockets = [s for s in self.sockets if s.fileno() in ready]
        return len(pending)

    def leave(self):
        for s in self.sockets:
            s.close()
        self.sockets = []


def raise_own_file_limit(needed):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < needed and (hard == resource.RLIM_INFINITY or hard >= needed):
        resource.setrlimit(resource.RLIMIT_NOFILE, (needed, hard))
    return resource.getrlimit(resource.RLIMIT_NOFILE)[0] >= needed


def set_up_phone_player():
    demo = os.path.join(os.path.dirname(e2e.PROGRAM), "demo", "demo.m3u")
    setup = wizard.settings_step(demo, "50")
    e2e.press(e2e.wait_for("One player", lambda: wizard.enabled(e2e.find(setup, role="radio button", name="One player"))))
    e2e.press(e2e.wait_for("phone", lambda: wizard.enabled(e2e.find(setup, role="radio button", name="phone"))))
    name_box = e2e.find(setup, role="text", name="Your name")
    e2e.give_keyboard("Player setup")
    e2e.focus(name_box)
    e2e.type_text("Pia")
    e2e.press(e2e.wait_for("Next enabled", lambda: wizard.enabled(e2e.find(setup, role="push button", name="Next"))))
    controls = e2e.wait_for("the Controls window", lambda: e2e.window("Controls"))
    link = e2e.wait_for("the phone link", lambda: e2e.text_of(e2e.find(controls, role="text", name="Phone link")))
    e2e.check(link.startswith("http://127.0.0.1:"), "a loopback link: " + link)
    phone = Phone(link)
    phone.load_page(10)
    phone.connect(10)
    for n in (1, 2, 3, 4):
        phone.press(n)
        e2e.wait_for("the setup to take press %d" % n, lambda: phone.last().get("answer") == n
                     or e2e.window("Controls") is None, 5)
    return phone


def question_number(main):
    text = e2e.text_of(e2e.find(main, name="Question"))
    return int(text.split(" ")[0]) if text and text[0].isdigit() else 0


def scenario(program, home):
    pid = program.pid
    if not raise_own_file_limit(IDLE + SLOW + 500):
        e2e.skip("this test's own file limit cannot hold the crowd")
        return
    e2e.answer_release_message()
    phone = set_up_phone_player()
    main = wizard.start(wizard.wait_for_loaded())
    phone.auto_answer = True
    e2e.wait_for("the phone's first answer", lambda: phone.answered, 20)

    song_folder = os.path.join(os.path.dirname(e2e.PROGRAM), "demo")
    before_fds, before_rss = figures(pid)
    e2e.log("before: %d descriptors, %d KiB resident" % (before_fds, before_rss))
    peak = [before_fds, before_rss]
    sampling = [True]

    def sample():
        while sampling[0]:
            fds, rss = figures(pid)
            peak[0] = max(peak[0], fds)
            peak[1] = max(peak[1], rss)
            time.sleep(0.05)

    # The program's log: mpv says why a song did not play (this machine may have no sound card,
    # but every song must still open).
    program_log = os.environ.get("VELKORA_E2E_PROGRAM_LOG")
    log_offset = os.path.getsize(program_log) if program_log else 0
    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    cpu_before = cpu_seconds(pid)
    attack_started = time.time()
    crowd = Crowd(phone.port)
    crowd.open_idle(IDLE)
    slow = threading.Thread(target=crowd.open_slow, args=(SLOW, 8), daemon=True)
    slow.start()
    question_then = question_number(main)
    answered_then = set(phone.answered)
    e2e.log("%d idle and %d slow connections opened in %.1f s, at question %d"
            % (IDLE, SLOW, time.time() - attack_started, question_then))

    # The phone player answers through the crowd, then loads its page again and reconnects.
    e2e.wait_for("an answer from the phone amid the crowd", lambda: phone.answered - answered_then, 15)
    attempts = phone.load_page(20)
    old = phone.ws
    phone.connect(20)
    old.close()
    answered_then = set(phone.answered)
    e2e.wait_for("an answer on the new channel", lambda: phone.answered - answered_then, 15)
    # The game goes on: the next question's song is open in the program.
    e2e.wait_for("the next question", lambda: question_number(main) > question_then, 15)
    e2e.wait_for("a song open in the program",
                 lambda: any(name.startswith(song_folder) for name in open_files(pid)), 10)
    if program_log:
        with open(program_log, errors="replace") as log:
            log.seek(log_offset)
            failures = [line.strip() for line in log if "mpv error" in line
                        and "audio output initialization failed" not in line]
        e2e.check(not failures, "songs failed to open amid the crowd: " + "; ".join(failures[:3]))
    slow.join()
    given_up = crowd.give_up_pending()
    e2e.log("%d of the crowd's connections were still waiting for the server; given up" % given_up)
    # The crowd still holds its open sockets; the server has let go of those it held. Now the
    # requests that reach it: wrong tokens, and headers without end.
    crowd.wrong_tokens(WRONG_TOKENS, 20)
    crowd.big_header(20)
    crowd.endless_header()
    during_fds, during_rss = peak
    cpu = cpu_seconds(pid) - cpu_before
    attack_seconds = time.time() - attack_started

    crowd.leave()
    e2e.wait_for("the descriptors back to their level", lambda: figures(pid)[0] <= before_fds + 2, 15)
    sampling[0] = False
    sampler.join()
    after_fds, after_rss = figures(pid)
    e2e.log("during: at most %d descriptors, %d KiB resident; %.1f s of CPU in %.1f s"
            % (during_fds, during_rss, cpu, attack_seconds))
    e2e.log("after: %d descriptors, %d KiB resident" % (after_fds, after_rss))
    e2e.log("wrong tokens: %d answered 404, %d closed unanswered; 64 KiB header: %r; endless header cut at %d KiB; "
            "the page loaded at attempt %d" % (crowd.wrong_answered, crowd.wrong_dropped, crowd.big_header_status,
                                               crowd.endless_sent // 1024, attempts))
    e2e.check(during_fds < 1024 - 100, "the program kept a reserve of descriptors: %d" % during_fds)
    e2e.check(0 < crowd.wrong_answered <= 20 and crowd.wrong_answered + crowd.wrong_dropped == WRONG_TOKENS,
              "wrong tokens rate-limited: %d answered" % crowd.wrong_answered)
    e2e.check(crowd.big_header_status == b"HTTP/1.1 431", "64 KiB header: %r" % crowd.big_header_status)
    e2e.check(crowd.endless_sent < 16 * 1024 * 1024, "the endless header was cut off")
    # Under AddressSanitizer freed memory is held in quarantine, so resident memory says little
    # there; the memory goal is measured by scripts/bench.
    if not sanitized(pid):
        e2e.check(during_rss - before_rss < 16 * 1024,
                  "memory under the crowd grew by %d KiB" % (during_rss - before_rss))


if __name__ == "__main__":
    sys.exit(e2e.run(scenario))
