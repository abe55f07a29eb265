// Phones for the end-to-end tests: headless Chromium pages of the answer pad, driven by lines on
// standard input, one JSON answer per line on standard output.
//   open <i> <url>    opens pad i on the link
//   join <i> <team> <picture> <url> <name ...>
//                     opens pad i on the lobby's link, types the name, picks the picture (man or
//                     woman) and the team (its number; 0 where no team is offered), and joins;
//                     answers once the page says it is in, or with the page's refusal
//   press <i> <n>     presses the button named "Answer n" on pad i, once it is live
//   status <i>        the pad's name, score, status text, answer texts and button sizes
//   contrast <i>      each button's contrast as drawn, inside its rounded corners
//   reload <i>        reloads pad i (a phone that opens the link again)
//   drop <i>          the quiz drops pad i's channel from its side; answers once the pad, without
//                     a reload, has reconnected by itself and taken its seat back
//   quit
import { chromium } from "playwright-core";
import readline from "node:readline";
import { drawnContrast } from "./drawn_contrast.mjs";

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--no-first-run", "--disable-default-apps"],
});
const pages = new Map();
const reply = (value) => process.stdout.write(JSON.stringify(value) + "\n");

// Waits until the predicate holds in the page, looking every 20 ms.
async function until(page, predicate, timeout, what) {
  const deadline = Date.now() + timeout;
  while (!(await page.evaluate(predicate))) {
    if (Date.now() > deadline) throw new Error("timed out waiting for " + what);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function status(i) {
  const page = pages.get(i);
  return {
    name: await page.locator("#name").textContent(),
    score: await page.locator("#score").textContent(),
    status: await page.locator("#status").textContent(),
    detail: await page.locator("#detail").textContent(),
    live: await page.getByRole("button", { name: "Answer 1" }).isEnabled(),
    answers: await page.locator("#pad button .t").allTextContents(),
    // Every button's size: a long answer text must not change it.
    sizes: await page.evaluate(() => Array.from(document.querySelectorAll("#pad button"),
                                                 (b) => [b.offsetWidth, b.offsetHeight])),
  };
}

async function newPad(index, address) {
  const url = new URL(address);
  if (url.hostname !== "127.0.0.1" && url.hostname !== "[::1]") throw new Error("not loopback: " + address);
  const page = await browser.newPage();
  // What goes wrong in a page is told with the test's own log.
  page.on("pageerror", (error) => process.stderr.write("pad " + index + ": " + error + "\n"));
  page.on("console", (message) => {
    if (message.type() === "error") process.stderr.write("pad " + index + ": " + message.text() + "\n");
  });
  await page.goto(address);
  pages.set(index, page);
  return page;
}

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const [command, index, argument] = line.trim().split(/\s+/);
  try {
    if (command === "open") {
      await newPad(index, argument);
      reply({ ok: true });
    } else if (command === "join") {
      const words = line.trim().split(/\s+/);
      const [team, picture, address] = words.slice(2, 5);
      const name = words.slice(5).join(" ");
      const page = await newPad(index, address);
      // As a guest does: by the labels the form shows.
      await page.getByLabel("Your name").fill(name);
      await page.getByLabel(picture === "woman" ? "Woman" : "Man", { exact: true }).check();
      if (team !== "0") await page.locator("#teams input[value='" + Number(team) + "']").check();
      await page.getByRole("button", { name: "Join" }).click({ timeout: 10000 });
      await until(page, () => document.getElementById("status").textContent.startsWith("You're in") ||
                              document.getElementById("joinProblem").textContent !== "",
                  10000, "the seat or a refusal");
      const problem = await page.locator("#joinProblem").textContent();
      reply(problem ? { ok: false, error: problem } : { ok: true });
    } else if (command === "press") {
      const button = pages.get(index).getByRole("button", { name: "Answer " + argument });
      await button.click({ timeout: 10000 });
      reply({ ok: true });
    } else if (command === "status") {
      reply({ ok: true, ...(await status(index)) });
    } else if (command === "contrast") {
      const page = pages.get(index);
      const ratios = [];
      for (const button of await page.locator("#pad button").all()) {
        const box = await button.boundingBox();
        const inset = 20;
        const png = await page.screenshot({
          clip: { x: box.x + inset, y: box.y + inset, width: box.width - 2 * inset, height: box.height - 2 * inset },
        });
        ratios.push(drawnContrast(png));
      }
      reply({ ok: true, buttons: ratios });
    } else if (command === "reload") {
      await pages.get(index).reload();
      reply({ ok: true });
    } else if (command === "drop") {
      const page = pages.get(index);
      // The page's own address carries the seat's current token; its id is in the tab's storage.
      const channel = page.url().replace(/^http/, "ws").replace("/p/", "/ws/") + "?pad=" +
        (await page.evaluate(() => sessionStorage.getItem("velkoraPad")));
      await page.evaluate(() => { window.notReloaded = true; });
      // A second channel of the same page, opened beside the pad's own, as a reload would: the
      // quiz takes it in the place of the pad's.
      await page.evaluate((url) => new Promise((resolve, reject) => {
        window.second = new WebSocket(url);
        window.second.onopen = resolve;
        window.second.onerror = () => reject(new Error("the second channel did not open"));
      }), channel);
      await until(page, () => document.getElementById("link").textContent.includes("reconnecting"),
                  5000, "the pad to lose its channel");
      // The pad comes back by itself and the quiz closes the second channel in its favour.
      await until(page, () => window.second.readyState === WebSocket.CLOSED, 15000,
                  "the second channel to be closed");
      await until(page, () => document.getElementById("link").textContent === "", 15000,
                  "the pad to reconnect");
      if (!(await page.evaluate(() => window.notReloaded === true))) throw new Error("the pad was reloaded");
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
