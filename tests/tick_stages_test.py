#!/usr/bin/env python3
"""The summary of bench/tick_instructions.sh, on callgrind files of known costs: inclusive
costs from a function's own lines and its calls (names compressed as callgrind writes them),
and each stage of the table taken apart from the others."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "bench"))
import tick_stages  # noqa: E402

# One tick: main (own cost 5) calls the loop, which waits (100), fires the tick's timer (the
# bench's hook 7, the game's tick 50 of which 20 measure a text), and presents (hand-over 30,
# the repaint 400 of which 40 draw a text: 15 looking up its layout, 25 its glyphs).
GAME = """events: Ir
fn=(1) main
1 5
cfn=(2) quillop::SdlEventLoop::run(std::function<void ()> const&)
calls=1 0
1 587
fn=(2)
2 100
cfn=(3) std::_Function_handler<void (), quillop::bench::TimedWindow::after(int, std::function<void ()>)::{lambda()#1}>::_M_invoke(std::_Any_data const&)
calls=10 0
2 57
cfn=(5) quillop::X11ShmPresenter::present(quillop::RasterRenderer&, quillop::Canvas const&, bool)
calls=10 0
2 430
fn=(3)
3 7
cfn=(4) std::_Function_handler<void (), quillop::Hovra2Player::arm_tick()::{lambda()#1}>::_M_invoke(std::_Any_data const&)
calls=10 0
3 50
fn=(4)
4 30
cfn=(6) quillop::TextLayouts::extent(quillop::Shape const&)
calls=1 0
4 20
fn=(6)
+1 20
fn=(5)
5 30
cfn=(7) quillop::Renderer::paint_region(quillop::Box const&, quillop::PixelView)
calls=10 0
5 400
fn=(7)
7 360
cfn=(8) quillop::TextLayouts::draw(_cairo*, quillop::Shape const&)
calls=1 0
7 40
fn=(8)
8 15
cfn=(9) pango_cairo_show_layout
calls=1 0
8 25
fn=(9)
9 25
"""


class TickStages(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.game = os.path.join(self.dir.name, "game")
        self.xserver = os.path.join(self.dir.name, "xserver")
        with open(self.game, "w") as f:
            f.write(GAME)
        with open(self.xserver, "w") as f:
            f.write("events: Ir\nfn=(1) fbPutImage\n1 60\nfn=(2) Dispatch\n1 40\n")

    def tearDown(self):
        self.dir.cleanup()

    def test_inclusive_costs_sum_own_lines_and_calls(self):
        p = tick_stages.Profile(self.game)
        self.assertEqual(p.total, 592)  # every function's own lines
        self.assertEqual(p.incl(r"^main$"), 592)
        self.assertEqual(p.incl(r"^quillop::SdlEventLoop::run\("), 100 + 57 + 430)
        self.assertEqual(p.incl(r"^quillop::TextLayouts::extent\("), 20)
        self.assertEqual(p.call(r"TextLayouts::draw", r"^pango_cairo_show_layout$"), 25)

    def test_each_stage_apart_per_tick(self):
        out = io.StringIO()
        sys.argv = ["tick_stages.py", "1", self.game, self.xserver]
        with contextlib.redirect_stdout(out):
            tick_stages.main()
        rows = {}
        for line in out.getvalue().splitlines()[2:]:
            what, figure = line.strip("|").split("|")
            rows[what.strip().strip("*()")] = float(figure.strip().strip("*").replace(",", ""))
        self.assertEqual(rows["the wait and the timers (loop, wait, timer queue"], 100)
        self.assertEqual(rows["the game's tick (less text measuring"], 30)
        self.assertEqual(rows["text layout (measuring, the cache, shaping"], 20 + 15)
        self.assertEqual(rows["the repaint of the damage (Cairo, Pango, memory fills"], 360 + 25)
        self.assertEqual(rows["the hand-over to the presenter (regions, shared memory, requests"], 30)
        self.assertEqual(rows["the game"], 580)  # all but main's own 5 and the bench's hook 7
        self.assertEqual(rows["the X server's work"], 100)
        self.assertEqual(rows["of which copying the pixels (fbPutImage"], 60)
        self.assertEqual(rows["game plus X server"], 680)
        self.assertEqual(rows["the bench's own hooks and autopilot, not counted"], 7)

if __name__ == "__main__":
    unittest.main()
