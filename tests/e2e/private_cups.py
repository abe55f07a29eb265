"""A CUPS server of the test's own: its configuration, socket, spool and logs inside the test's
folder, a "PDF" queue that keeps the documents it is sent, stopped by its process id. Nothing of
the machine's own printing is read or changed."""

import glob
import os
import subprocess
import time

CUPSD = "/usr/sbin/cupsd"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"


def socket_path(home):
    """Where the program looks for its printers: set before it starts, whether or not a server is
    ever started there."""
    return os.path.join(home, "cups", "cups.sock")


class PrivateCups:
    def __init__(self, home):
        self.root = os.path.join(home, "cups")
        self.socket = socket_path(home)
        self.process = None
        self.why_not = None

    def _env(self):
        env = dict(os.environ)
        env["CUPS_SERVER"] = self.socket
        return env

    def start(self):
        """Starts the server with its PDF queue as the default printer; False (with why_not) when
        it cannot run here."""
        if not (os.path.exists(CUPSD) and os.path.exists(PPD)):
            self.why_not = "cupsd or the cups-pdf driver is not installed"
            return False
        for sub in ("etc", "spool", "cache", "state", "log"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        os.chmod(self.root, 0o755)
        with open(os.path.join(self.root, "etc", "cupsd.conf"), "w") as conf:
            conf.write("Listen %s\nLogLevel warn\nPreserveJobFiles Yes\nBrowsing No\n"
                       "DefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                       % self.socket)
        with open(os.path.join(self.root, "etc", "cups-files.conf"), "w") as conf:
            conf.write("".join("%s %s\n" % pair for pair in [
                ("ServerRoot", os.path.join(self.root, "etc")),
                ("RequestRoot", os.path.join(self.root, "spool")),
                ("TempDir", os.path.join(self.root, "spool")),
                ("CacheDir", os.path.join(self.root, "cache")),
                ("StateDir", os.path.join(self.root, "state")),
                ("Printcap", os.path.join(self.root, "printcap")),
                ("ErrorLog", os.path.join(self.root, "log", "error_log")),
                ("AccessLog", os.path.join(self.root, "log", "access_log")),
                ("PageLog", os.path.join(self.root, "log", "page_log")),
                ("FileDevice", "Yes"),
            ]))
        self.process = subprocess.Popen(
            [CUPSD, "-f", "-c", os.path.join(self.root, "etc", "cupsd.conf"),
             "-s", os.path.join(self.root, "etc", "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            if self.process.poll() is not None:
                self.why_not = "cupsd would not run here (exit %d)" % self.process.returncode
                self.process = None
                return False
            if subprocess.run(["lpstat", "-r"], env=self._env(), capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        else:
            self.stop()
            self.why_not = "cupsd did not answer in 10 s"
            return False
        # The job is kept in the spool; the printer itself writes nowhere. A busy machine's cupsd
        # may drop a connection while it settles: each command is tried again for a while.
        for command in (["lpadmin", "-p", "PDF", "-v", "file:///dev/null", "-P", PPD, "-E"],
                        ["lpadmin", "-d", "PDF"]):
            deadline = time.time() + 10
            while True:
                result = subprocess.run(command, env=self._env(), capture_output=True, text=True)
                if result.returncode == 0:
                    break
                if time.time() > deadline or self.process.poll() is not None:
                    self.stop()
                    self.why_not = "the PDF queue could not be made: " + result.stderr.strip()
                    return False
                time.sleep(0.2)
        return True

    def documents(self):
        """The documents sent so far, as the server keeps them."""
        return set(glob.glob(os.path.join(self.root, "spool", "d*-001")))

    def stop(self):
        """Stops the server by its process id; printing then finds no printer."""
        if self.process is None:
            return
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process = None
