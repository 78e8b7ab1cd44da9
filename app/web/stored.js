// What the page's own scripts keep in the browser's storage (the player's choices, the name
// sent to the board) and read of what the program keeps there (the best game). Storage may be
// refused (a private window, a full disk, a page opened from disk in some engines): a read then
// finds nothing and a write keeps nothing, and the page goes on.
function keptText(name) {
  try { return localStorage.getItem(name); } catch (error) { return null; }
}
function keepText(name, text) {
  try { localStorage.setItem(name, text); } catch (error) {}
}
