// The ranking page: a table, links to the days around, and a form that sends a recording file,
// for players of the desktop game. Every name is written as text; a game's watch link names it by
// its id, so that the page stays small whatever the games hold.
#include "board/board_page.h"

#include "board/text.h"
#include "game/daily.h"

namespace {

constexpr char kHead[] = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tumbrix board DAY</title>
<style>
body{font-family:sans-serif;margin:1em auto;max-width:36em;padding:0 .5em;background:#111;color:#eee}
a{color:#8cf}table{border-collapse:collapse;width:100%}td,th{padding:.3em;text-align:right}
td.name,th.name{text-align:left;word-break:break-word}tr:nth-child(even){background:#222}
form{margin-top:1.5em}input{margin:.2em 0;max-width:100%}
</style></head><body>
)";

// Sends the chosen file as the body, and says what the board answered.
constexpr char kSendForm[] = R"(<form id="send"><h2>Send a recording</h2>
<label>Recording <input type="file" id="file" accept=".tumbrix,text/plain" required></label><br>
<label>Your name <input type="text" id="name" maxlength="24" required></label><br>
<button type="submit">Send to the board</button> <span id="said" role="status"></span></form>
<script>
document.getElementById('send').addEventListener('submit', async (e) => {
  e.preventDefault();
  const said = document.getElementById('said');
  const file = document.getElementById('file').files[0];
  const name = document.getElementById('name').value;
  try {
    const r = await fetch('/api/games?name=' + encodeURIComponent(name), {method: 'POST', body: await file.text()});
    const j = await r.json();
    said.textContent = r.ok ? 'Rank ' + j.rank + ' on ' + j.day + ' with ' + j.score : j.error;
    if (r.ok) location.href = '/board/' + j.day;
  } catch (err) { said.textContent = 'The board did not answer.'; }
});
</script>
)";

// Each search resumes just past the inserted text, so a replacement that itself contains `from` is
// never rescanned. For example, turning "a" into "aa" in "ab" gives "aab", and the next search
// starts at 2 and finds nothing.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The text goes into the cell as it is, so callers pass numbers or text already run through
// htmlText. The kind "name" picks the left-aligned, wrapping column that kHead styles.
std::string cell(const std::string& text, const char* kind = nullptr) {
    return kind ? "<td class=\"" + std::string(kind) + "\">" + text + "</td>" : "<td>" + text + "</td>";
}

}  // namespace

std::string rankingPage(long long day, long long today, const std::vector<Entry>& entries) {
    // Formatted once, because the title, the heading and both neighbour links are all built from
    // it.
    const std::string dayName = dayText(day);
    std::string page = replaceAll(kHead, "DAY", dayName);
    // The link to the day before is always shown. The link to the day after appears only while
    // `day` is before `today`, so the board's current day has no forward link.
    page += "<h1>Tumbrix board " + dayName + "</h1>\n<p><a href=\"/board/" + dayText(day - 1) + "\">&larr; " +
            dayText(day - 1) + "</a>";
    if (day < today) page += " &middot; <a href=\"/board/" + dayText(day + 1) + "\">" + dayText(day + 1) + " &rarr;</a>";
    page += " &middot; <a href=\"/tumbrix.html#daily\">Play today's game</a></p>\n";
    if (entries.empty()) {
        page += "<p>No games yet.</p>\n";
    } else {
        page += "<table><tr><th>#</th><th class=\"name\">Name</th><th>Score</th><th>Lines</th><th>Level</th></tr>\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // Both the game id in the link and the shown name go through htmlText. The other cells
            // are std::to_string output, which is digits and a sign only.
            const std::string watch = "<a href=\"/tumbrix.html#game=" + htmlText(e.id) + "\">" +
                                      htmlText(e.name) + "</a>";
            // The cells are rank, name, score, lines and level, in the same order as the header
            // row above.
            page += "<tr>" + cell(std::to_string(e.rank)) + cell(watch, "name") + cell(std::to_string(e.score)) +
                    cell(std::to_string(e.lines)) + cell(std::to_string(e.level)) + "</tr>\n";
        }
        page += "</table>\n";
    }
    // The send form follows either the table or "No games yet", so every day's page can send a
    // recording.
    return page + kSendForm + "</body></html>\n";
}
