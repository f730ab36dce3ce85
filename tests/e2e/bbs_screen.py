"""pyte as an ANSI-BBS terminal (CTerm, as its cterm.adoc documents it)
shows the door: an erase fills every cell it reaches with the current
colours (pyte skips the cells it never stored), and CSI 2J homes the
cursor as well ("as a violation of ECMA-048", which pyte keeps to); REP
(CSI n b) repeats the last glyph, and CSI r with no rows is the whole
screen again (pyte would keep the old bottom)."""
import pyte


class BbsScreen(pyte.Screen):
    last = None

    def draw(self, data):
        if data:
            self.last = data[-1]
        super().draw(data)

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        rows = {0: range(self.cursor.y, self.lines), 1: range(0, self.cursor.y + 1)}.get(how, range(self.lines))
        for y in rows:
            columns = range(self.columns)
            if how == 0 and y == self.cursor.y:
                columns = range(self.cursor.x, self.columns)
            elif how == 1 and y == self.cursor.y:
                columns = range(0, self.cursor.x + 1)
            for x in columns:
                self.buffer[y][x] = self.cursor.attrs
        if how == 2:
            self.cursor_position()

    def repeat_last(self, count=1, *args, **kwargs):
        if self.last is not None:
            self.draw(self.last * max(1, count))

    def set_margins(self, top=None, bottom=None, *args, **kwargs):
        if not top and bottom is None:
            self.margins = None
            self.cursor_position()
            return
        super().set_margins(top, bottom, *args, **kwargs)


class BbsStream(pyte.Stream):
    csi = dict(pyte.Stream.csi, b="repeat_last")
