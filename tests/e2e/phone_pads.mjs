// Phones for the end-to-end tests: headless Chromium pages of the answer pad, driven by lines on
// standard input, one JSON answer per line on standard output.
//   open <i> <url>    opens pad i on the link
//   press <i> <n>     presses the button named "Answer n" on pad i, once it is live
//   status <i>        the pad's name, score and status text
//   reload <i>        reloads pad i (a dropped connection that comes back)
//   quit
import { chromium } from "playwright-core";
import readline from "node:readline";

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--no-first-run", "--disable-default-apps"],
});
const pages = new Map();
const reply = (value) => process.stdout.write(JSON.stringify(value) + "\n");

async function status(i) {
  const page = pages.get(i);
  return {
    name: await page.locator("#name").textContent(),
    score: await page.locator("#score").textContent(),
    status: await page.locator("#status").textContent(),
    live: await page.getByRole("button", { name: "Answer 1" }).isEnabled(),
  };
}

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const [command, index, argument] = line.trim().split(/\s+/);
  try {
    if (command === "open") {
      const url = new URL(argument);
      if (url.hostname !== "127.0.0.1" && url.hostname !== "[::1]") throw new Error("not loopback: " + argument);
      const page = await browser.newPage();
      await page.goto(argument);
      pages.set(index, page);
      reply({ ok: true });
    } else if (command === "press") {
      const button = pages.get(index).getByRole("button", { name: "Answer " + argument });
      await button.click({ timeout: 10000 });
      reply({ ok: true });
    } else if (command === "status") {
      reply({ ok: true, ...(await status(index)) });
    } else if (command === "reload") {
      await pages.get(index).reload();
      reply({ ok: true });
    } else if (command === "quit") {
      reply({ ok: true });
      break;
    } else {
      reply({ ok: false, error: "unknown command " + command });
    }
  } catch (error) {
    reply({ ok: false, error: String(error) });
  }
}
await browser.close();
