#!/usr/bin/env python3
"""zurun_cases.py - runs zurun as a user does, on Tarvo programs with text on
its standard input, and compares its standard output, standard error and exit
status with the table of cases below. The two time lines are checked for
form, then masked.

  zurun_cases.py --list                      names of the cases, one a line
  zurun_cases.py --zurun PATH --case NAME    runs one case; exit 0 when it passes
"""
import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

BANNER_END = "\nCommand-line version. Use -? for help"
TIMES = "\nStart time=H:M:S\nStop time=H:M:S\n"
USAGE = (
    "\n"
    "\nUsage: zurun1 [-sw1 -sw2 ...] filename"
    "\nswitch are:"
    "\n-filename - name of *.bas or *.zut file"
    "\n-oXXXXXX  - name of output file (default is cout)"
    "\n-rXXXXXX  - name of input file (default is cin)"
    "\n-nXXXXXX  - name of operator break"
    "\n-b        - break before"
    "\n-a        - break after"
    "\n-?        - help"
    "\n-s        - step mode (stop after each line and print current line)"
    "\n-lNNNNNN  - stop after NNNNNN statements (default no limit)"
    "\n-mNNNNNN  - memory limit of the program's data in bytes (default none)"
    "\n-f0       - no file access: OPEN and KILL fail"
    "\n-fr       - read-only file access: only OPEN FOR INPUT works"
    "\n-q        - quiet: standard output carries only the program's output;"
    " errors go to standard error"
    "\n-v        - print the versions and exit"
    "\n-c        - check the program without running it"
    "\n-t        - the string library: MID$, LEFT$, CHR$, PAD$, ..."
    "\n-         - as filename: read the program from standard input"
)
ASK = "\nDo you want continue? (Y/N):"


def report(stop, before, current, after):
    """The final report and the time report, as zurun prints them."""
    return (f"\nStop by stop code\nStop code={stop}"
            f"\nString  before: {before}\nString current: {current}"
            f"\nString   after: {after}" + TIMES)


def dump(texts=(), floats=(), ints=(), strings=()):
    """A demonstration function's argument dump. floats and ints are
    (position, value) pairs; strings are (position, value) pairs."""
    out = f"\nNumber all parameters={len(texts)}"
    out += "".join(f"\n---string {i}  ---> {t}" for i, t in enumerate(texts))
    out += (f"\nNumber flo   parameters={len(floats)}"
            f"\nNumber int   parameters={len(ints)}"
            f"\nNumber char* parameters={len(strings)}")
    out += "".join(f"\ndescrf({i + 1})={p} parf({i})={v:f}" for i, (p, v) in enumerate(floats))
    out += "".join(f"\ndescri({i + 1})={p} pari({i})={v}" for i, (p, v) in enumerate(ints))
    out += "".join(f"\ndescrc({i + 1})={p}" for i, (p, _) in enumerate(strings))
    out += "".join(f"\n---string {i}  ---> {v}" for i, (_, v) in enumerate(strings))
    return out


FUN2 = "\nWork int userfun" + dump()

# Each case: args for zurun (the program is prog.bas in the working folder;
# "{work}" in an argument is that folder's absolute path), the program text,
# the text piped to standard input, files laid beside the program, the
# expected standard output after the banner (with quiet=True: the whole
# standard output, no banner and no times; out_re: a pattern it must match
# whole), the expected standard error (err; not checked when absent), the
# exit status and files expected afterwards (None: the file must not exist).
CASES = [
    dict(name="no_arguments", args=[], out=TIMES),
    dict(name="help_runs_nothing", args=["-?", "prog.bas"], program="PRINT 1\n",
         out=USAGE + TIMES),
    dict(name="print_lines", args=["prog.bas"], program="PRINT 1\nPRINT 2\n",
         out="1\n2\n" + report("ENDFILEEND", "PRINT 2", "", "")),
    dict(name="input_word", args=["prog.bas"], program="INPUT A\nPRINT A\n", stdin="5\n",
         out="5\n" + report("ENDFILEEND", "PRINT A", "", "")),
    dict(name="input_two_values_in_one_word", args=["prog.bas"],
         program="INPUT A, B\nPRINT A\nPRINT B\n", stdin="3,4\n",
         out="3\n4\n" + report("ENDFILEEND", "PRINT B", "", "")),
    # INPUT reads whole lines, as from an -r file: values apart or on lines
    # of their own, quoted strings with blanks; a variable left when the
    # input ends keeps its value and the program goes on.
    dict(name="input_values_run_out", args=["prog.bas"],
         program="B = 9\nINPUT A, B\nPRINT A\nPRINT B\n", stdin="3\n",
         out="3\n9\n" + report("ENDFILEEND", "PRINT B", "", "")),
    dict(name="input_whole_lines", args=["-q", "prog.bas"],
         program='INPUT A, B\nPRINT A + B\nINPUT C, D\nPRINT C * D\nPRINT "Name? ";\n'
                 'INPUT N$\nPRINT "Hello, "; N$\nINPUT E\nPRINT E\n',
         stdin='3, 4\n5\n6\n"Ada Lovelace"\n2*3 ,\n', quiet=True,
         out="7\n30\nName? Hello, Ada Lovelace\n6\n", err=""),
    dict(name="input_error_named", args=["-q", "prog.bas"],
         program="PRINT 1\nINPUT A, B\nPRINT A\n", stdin="1, !\n", quiet=True, out="1\n",
         err="prog.bas:2:10: input error: Missing primary\nINPUT A, B\n         ^\ntyped: 1, !\n",
         status=5),
    dict(name="input_unclosed_quote", args=["-q", "prog.bas"],
         program="INPUT A$\nPRINT A$\n", stdin='"abc\n', quiet=True, out="",
         err='prog.bas:1:7: input error: String do not have right quote\nINPUT A$\n'
             '      ^\ntyped: "abc\n', status=57),
    # At the end of standard input INPUT assigns nothing and the program goes
    # on, so its own out-of-input branch runs; stdin is not read again.
    dict(name="input_end_of_stdin_goes_on", args=["prog.bas"],
         program='REM doubles numbers until the input ends\n10 N = -1\nINPUT N\n'
                 'IF N < 0 THEN GOTO 90\nPRINT N * 2\nGOTO 10\n90 PRINT "done"\n',
         stdin="3\n4\n",
         out="6\n8\ndone\n" + report("ENDFILEEND", "90 PRINT \"done\"", "", "")),
    dict(name="guess_gives_up_when_input_ends", args=["-q", "prog.bas"],
         program=open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                   "..", "..", "examples", "guess.bas")).read(),
         stdin="42\n50\n", quiet=True,
         out="Type any number to shuffle:\nI am thinking of a number from 1 to 100.\n"
             "Your guess:\n50 is too low, go higher.\nYour guess:\n"
             "You gave up. The number was 87.\n", err=""),
    dict(name="input_end_of_stdin_every_input", args=["-q", "prog.bas"],
         program="A = 1\nB = 2\nINPUT A\nINPUT B\nINPUT A, B\nPRINT A; B\n", stdin="7",
         quiet=True, out="72\n", err=""),
    dict(name="pipe_quiet", args=["-q", "prog.bas"],
         program="INPUT A\nINPUT B\nPRINT A + B\n", stdin="3\n4\n", quiet=True,
         out="7\n", err=""),
    dict(name="quiet_error_on_stderr_only", args=["-q", "prog.bas"],
         program="PRINT 1\nC = 1 / 0 + 5\nPRINT C\n", quiet=True, out="1\n",
         err="prog.bas:2:7: Divide by zero\nC = 1 / 0 + 5\n      ^\n", status=1),
    dict(name="quiet_runner_message_on_stderr", args=["-q", "-nFOO", "prog.bas"],
         program="PRINT 1\n", quiet=True, out="",
         err="zurun: Error name operator in set break before/after mode\n", status=11),
    dict(name="quiet_step_dialogue_on_stderr", args=["-q", "-s", "prog.bas"],
         program="PRINT 1\nPRINT 2\n", stdin="y\ny\n", quiet=True, out="1\n2\n",
         err="\nString current: PRINT 1" + ASK + "\nString current: PRINT 2" + ASK),
    dict(name="quiet_output_file", args=["-q", "-oout.txt", "prog.bas"],
         program="PRINT 1\n", quiet=True, out="", err="", expect_files={"out.txt": "1\n"}),
    dict(name="versions", args=["-v", "prog.bas"], program="PRINT 1\n", quiet=True,
         out_re=r"[^\n]*v1\.50\n[^\n]*\n[^\n]*\n[^\n]*v1\.00\n[^\n]*\n", err=""),
    dict(name="absolute_path", args=["-q", "{work}/prog.bas"], program="PRINT 5\n",
         quiet=True, out="5\n", err=""),
    dict(name="error_place_tab_and_end_of_line", args=["prog.bas"],
         program="X = 1\n\tPRINT\tX +\n", out="\nMissing primary", status=5,
         err="prog.bas:2:11: Missing primary\n\tPRINT\tX +\n\t     \t   ^\n"),
    dict(name="error_place_at_load", args=["prog.bas"],
         program='PRINT 1\nREM it\'s late\n', out="\nString do not have right quote",
         status=57, err="prog.bas:2:7: String do not have right quote\nREM it's late\n      ^\n"),
    dict(name="error_place_in_gosub", args=["-q", "prog.bas"],
         program="GOSUB 100\nEND\n100 PRINT 1\nPRINT Y\nRETURN\n", quiet=True, out="1\n",
         err="prog.bas:4:7: Use variable before definition\nPRINT Y\n      ^\n", status=7),
    dict(name="input_channel_leaves_console", args=["prog.bas"],
         program='OPEN "data.txt" FOR INPUT AS FILE #1\nINPUT #1, A\nPRINT A\n',
         files={"data.txt": "8\n"},
         out="8\n" + report("ENDFILEEND", "PRINT A", "", "")),
    dict(name="input_file", args=["-rin.txt", "prog.bas"], program="INPUT A\nPRINT A*2\n",
         files={"in.txt": "6\n"},
         out="12\n" + report("ENDFILEEND", "PRINT A*2", "", "")),
    # The first -o counts, unknown letters and a second program name are ignored.
    dict(name="output_file", args=["-x", "-oout.txt", "-oother.txt", "prog.bas", "nothere.bas"],
         program="PRINT 1\nPRINT 2\n", out=report("ENDFILEEND", "PRINT 2", "", ""),
         expect_files={"out.txt": "1\n2\n", "other.txt": None}),
    dict(name="output_value_apart_is_no_value", args=["-o", "prog.bas"], program="PRINT 1\n",
         out="\nError wrire to output stream", status=81),
    # Output a file still held when the runner deletes the instance at the
    # end, and that the device refused, is reported, not lost in silence.
    dict(name="file_left_open_on_full_device", args=["prog.bas"],
         program='OPEN "/dev/full" FOR OUTPUT AS FILE #1\nPRINT #1; "x";\n',
         out=report("ENDFILEEND", 'PRINT #1; "x";', "", "") + "\nError wrire to output stream",
         status=81),
    dict(name="step_answers", args=["-s", "prog.bas"], program="PRINT 1\nPRINT 2\n",
         stdin="x\ny\n",
         out="1\n\nString current: PRINT 1" + ASK + ASK + "2\n\nString current: PRINT 2" + ASK
             + report("EOLEND", "PRINT 2", "", "")),
    dict(name="step_no", args=["-s", "prog.bas"], program="PRINT 1\nPRINT 2\n", stdin="N\n",
         out="1\n\nString current: PRINT 1" + ASK + report("EOLEND", "PRINT 1", "PRINT 2", ""),
         err="prog.bas: stopped in step mode\n", status=104),
    # The answer is a whole line: what follows it is the next line.
    dict(name="step_answer_then_input", args=["-q", "-s", "prog.bas"],
         program="INPUT A\nPRINT A\n", stdin="4\nyes\n", quiet=True, out="4\n",
         err="\nString current: INPUT A" + ASK + "\nString current: PRINT A" + ASK),
    dict(name="end_statement", args=["prog.bas"], program="PRINT 1\nEND\nPRINT 2\n",
         out="1\n" + report("ENDOPERATORDETECT", "PRINT 1", "END", "PRINT 2")),
    dict(name="breakpoint_mark", args=["prog.bas"], program="PRINT 1\n@\nPRINT 2\n",
         out="1\n" + report("BREAKPOINTEND", "PRINT 1", "@", "PRINT 2"),
         err="prog.bas: stopped at a breakpoint mark @\n", status=102),
    dict(name="break_before_goto", args=["-nGOTO", "/b", "prog.bas"],
         program="PRINT 1\nGOTO 10\n10 PRINT 2\n",
         out="1\n" + report("BREAKBEFOREOPERATOROperator=GOTO", "PRINT 1", "GOTO 10", "10 PRINT 2"),
         err="prog.bas: stopped at the break before GOTO\n", status=103),
    dict(name="break_on_unknown_keyword", args=["-nFOO", "-b", "prog.bas"], program="PRINT 1\n",
         out="\nError name operator in set break before/after mode", status=11),
    # -n naming PRINT or INPUT adds its breaks to the runner's own.
    dict(name="break_before_print", args=["-nPRINT", "-b", "prog.bas"],
         program="X = 1\nPRINT 1\nPRINT 2\n",
         out=report("BREAKBEFOREOPERATOROperator=PRINT", "X = 1", "PRINT 1", "PRINT 2"),
         status=103),
    dict(name="break_after_print_shows_output", args=["-nPRINT", "-a", "prog.bas"],
         program="X = 1\nPRINT 1\nPRINT 2\n",
         out="1\n" + report("BREAKAFTEROPERATOROperator=PRINT", "X = 1", "PRINT 1", "PRINT 2"),
         err="prog.bas: stopped at the break after PRINT\n", status=103),
    dict(name="break_before_input", args=["-nINPUT", "-b", "prog.bas"],
         program="PRINT 1\nINPUT A\nPRINT A\n", stdin="9\n",
         out="1\n" + report("BREAKBEFOREOPERATOROperator=INPUT", "PRINT 1", "INPUT A", "PRINT A"),
         status=103),
    dict(name="input_named_without_break_still_reads", args=["-nINPUT", "prog.bas"],
         program="PRINT 1\nINPUT A\nPRINT A\n", stdin="9\n",
         out="1\n9\n" + report("ENDFILEEND", "PRINT A", "", "")),
    dict(name="syntax_error", args=["prog.bas"], program="PRINT 1\n)\n",
         out="1\n\nSintax error", status=3, err="prog.bas:2:1: Sintax error\n)\n^\n"),
    dict(name="missing_program_file", args=["nothere.bas"], out="", status=100,
         err="zurun: cannot read program file nothere.bas: No such file or directory\n"),
    dict(name="missing_program_file_quiet", args=["-q", "nothere.bas"], quiet=True, out="",
         status=100,
         err="zurun: cannot read program file nothere.bas: No such file or directory\n"),
    dict(name="folder_as_program", args=["-q", "."], quiet=True, out="", status=100,
         err="zurun: cannot read program file .: Is a directory\n"),
    dict(name="user_fun1", args=["prog.bas"],
         program='DIM ARRAYFORUSERFUN1(2,3,1)\nA = USER_FUN1(1.5, 2, "x")\n'
                 "PRINT A\nPRINT VARFORUSERFUN1\nPRINT ARRAYFORUSERFUN1(2,3,1)\n",
         out="\nWork flo userfun"
             + dump(texts=["1.5", " 2", ' "x"'], floats=[(0, 1.5)], ints=[(1, 2)],
                    strings=[(2, "x")])
             + FUN2 + "\nsize of array:3 dim(0)=2 dim(1)=3 dim(2)=1"
             + "1.123\n3.62\n3.62\n"
             + report("ENDFILEEND", "PRINT ARRAYFORUSERFUN1(2,3,1)", "", "")),
    dict(name="user_fun1_without_array", args=["prog.bas"], program="A = USER_FUN1()\n",
         out="\nWork flo userfun" + dump() + "\nError ident array", status=8),
    dict(name="user_fun2_to_4", args=["prog.bas"],
         program='B% = USER_FUN2()\nPRINT B%; jjj$\nS$ = USER_FUN3()\nS$ = USER_FUN3()\n'
                 'PRINT S$\nS$ = USER_FUN4("a", 7)\nPRINT S$\n',
         out=FUN2 + "3this is string for print syscall\n"
             + "\nWork char userfun and delete" + dump()
             + "\nWork char userfun and delete" + dump() + "string from userfun3\n"
             + "\nWork char userfun without delete"
             + dump(texts=['"a"', " 7"], ints=[(1, 7)], strings=[(0, "a")])
             + "string from userfun4\n"
             + report("ENDFILEEND", "PRINT S$", "", "")),
    # Limits: -l counts the statements of the whole program, PRINT and
    # INPUT served by the runner included; a program of exactly -l
    # statements ends normally.
    dict(name="budget_stops_endless_loop", args=["-l7", "prog.bas"],
         program="I = 0\n10 I = I + 1\nPRINT I\nGOTO 10\n",
         out="1\n2\n" + report("BUDGETEND", "I = 0", "10 I = I + 1", "PRINT I"),
         err="prog.bas: stopped after 7 statements\n", status=101),
    # A cut-off program does not look like a finished one, also under -q.
    dict(name="budget_quiet", args=["-q", "-l50", "prog.bas"],
         program="X = 0\n10 GOTO 10\n", quiet=True, out="",
         err="prog.bas: stopped after 50 statements\n", status=101),
    dict(name="budget_at_the_limit", args=["-l3", "prog.bas"],
         program="INPUT A\nB = 2\nPRINT A + B\n", stdin="1\n",
         out="3\n" + report("ENDFILEEND", "PRINT A + B", "", "")),
    dict(name="budget_one_past", args=["-l2", "prog.bas"],
         program="INPUT A\nB = 2\nPRINT A + B\n", stdin="1\n",
         out=report("BUDGETEND", "B = 2", "PRINT A + B", ""),
         err="prog.bas: stopped after 2 statements\n", status=101),
    # A switch refuses a value it cannot use, naming itself; nothing runs.
    dict(name="budget_not_a_number", args=["-lmany", "prog.bas"], program="PRINT 1\n",
         out="", status=105,
         err='zurun: -l takes a number of statements (0 for no limit), not "many"\n'),
    dict(name="strings_take_no_value", args=["-q", "-tx", "prog.bas"], program="PRINT 1\n",
         quiet=True, out="", status=105, err='zurun: -t takes no value, not "x"\n'),
    dict(name="memory_not_a_number", args=["-q", "-m-5", "prog.bas"], program="PRINT 1\n",
         quiet=True, out="", status=105,
         err='zurun: -m takes a number of bytes (0 for no limit), not "-5"\n'),
    dict(name="memory_limit", args=["-m100000", "prog.bas"],
         program="DIM A(100)\nPRINT 1\nDIM B(100000)\n",
         out="1\n\nMemory limit exceeded", status=83),
    dict(name="no_file_access", args=["-f0", "prog.bas"],
         program="OPEN \"data.txt\" FOR INPUT AS FILE #1\n", files={"data.txt": "8\n"},
         out="\nFile access is disabled", status=84),
    dict(name="read_only_file_access", args=["-fr", "prog.bas"],
         program=("OPEN \"data.txt\" FOR INPUT AS FILE #1\nINPUT #1, A\nPRINT A\n"
                  "KILL \"data.txt\"\n"),
         files={"data.txt": "8\n"}, expect_files={"data.txt": "8\n"},
         out="8\n\nFile access is disabled", status=84),
    dict(name="file_access_unknown", args=["-fx", "prog.bas"], program="PRINT 1\n",
         out="", status=105,
         err='zurun: -f takes 0 (no files), r (read only) or a (all), not "x"\n'),
    # A PRINT too long for the console buffer shows the part that fitted,
    # then the error.
    dict(name="print_overflow_shows_what_fitted", args=["-q", "prog.bas"],
         program='S$ = "xxxxxxxxxx"\nFOR I = 1 TO 9\nS$ = S$ + S$\nNEXT I\nPRINT S$; S$; "y"\n',
         quiet=True, out="x" * 4196, status=81,
         err="prog.bas:5:18: Error wrire to output stream\nPRINT S$; S$; \"y\"\n"
             "                 ^\n"),
    # The program file is read once, whatever it is.
    dict(name="program_from_fifo", args=["-q", "prog.fifo"], via="fifo",
         program="PRINT 1\nPRINT 2\n", quiet=True, out="1\n2\n", err=""),
    dict(name="program_from_stdin", args=["-q", "-"], via="stdin",
         program="PRINT 3\nX = 1 / 0\n", quiet=True, out="3\n", status=1,
         err="<stdin>:2:7: Divide by zero\nX = 1 / 0\n      ^\n"),
    dict(name="program_from_process_substitution", args=[], via="procsub",
         program="PRINT 4\n", quiet=True, out="4\n", err=""),
    # A script with "#!" run by its name: the first line is the shell's,
    # and line numbers stay those of the file.
    dict(name="script_run_by_name", args=[], via="script",
         program="#!/usr/bin/env -S zurun -q\nPRINT 5\nX = Y\n", quiet=True, out="5\n",
         status=7, err="./prog.bas:3:5: Use variable before definition\nX = Y\n    ^\n"),
    # A regular file the library reads by its name runs as its text would
    # from memory: every byte, a zero byte too; an empty file is an empty
    # program.
    dict(name="program_file_with_zero_byte", args=["-q", "prog.bas"],
         program="PRINT 1\n\0PRINT 2\n", quiet=True, out="1\n", status=3,
         err="prog.bas:2:1: Sintax error\n\n^\n"),
    dict(name="empty_program_file", args=["-q", "prog.bas"], program="", quiet=True, out="",
         err=""),
    # The checker: findings in the form compilers use, nothing run.
    dict(name="check_warnings", args=["-c", "prog.bas"],
         program='PRINT "start"\nIF 1 > 0 THEN 20\nPRINT "x" Y = 2\nFOR I = 1 TO 2\n'
                 'FOR J = 1 TO 2\nNEXT J, I\n20 GOTO 30\n', quiet=True,
         out="prog.bas:2:15: warning: a number after THEN is read as a label, not as a jump: "
             "write THEN GOTO 20\n"
             "prog.bas:3:11: warning: PRINT goes on over Y, which looks like the start of an "
             "assignment: put it on a line of its own\n"
             "prog.bas:6:7: warning: NEXT takes one counter: write NEXT J and the next "
             "counter's NEXT on lines of their own\n"
             "prog.bas:7:9: warning: no line has the label 30\n", err=""),
    dict(name="check_error", args=["-c", "prog.bas"],
         program="REM AHL'S GAME\nPRINT 1\n", quiet=True, status=106,
         out="prog.bas:1:8: error: String do not have right quote\n"
             "prog.bas:1:8: warning: the words of a REM are read as program text, and these "
             "fail the load (String do not have right quote): an apostrophe opens a string, "
             "\"...\" is a number with two points; rewrite or remove them\n", err=""),
    dict(name="check_clean", args=["-c", "prog.bas"], program="PRINT 1\n", quiet=True,
         out="", err=""),
    dict(name="string_library", args=["-q", "-t", "prog.bas"],
         program='PRINT LEFT$("BASIC", 3); MID$("BASIC", 2, 2); PAD$(7, -4)\n', quiet=True,
         out="BASAS   7\n", err=""),
    dict(name="string_library_off_by_default", args=["-q", "prog.bas"],
         program='LEFT$ = "mine"\nPRINT LEFT$\n', quiet=True, out="mine\n", err=""),
    # A string-library call without -t: the run's message says how to
    # switch the library on, and the checker warns unless -t is given.
    dict(name="string_library_hint", args=["-q", "prog.bas"],
         program='PRINT LEFT$("hello", 2)\n', quiet=True, status=7,
         out="", err='prog.bas:1:7: Use variable before definition\n'
                     'PRINT LEFT$("hello", 2)\n      ^\n'
                     "hint: LEFT$ is in the string library, which is off: run with zurun -t\n"),
    dict(name="no_hint_for_other_names", args=["-q", "prog.bas"],
         program="PRINT LEFTS(1)\n", quiet=True, status=7, out="",
         err="prog.bas:1:7: Use variable before definition\nPRINT LEFTS(1)\n      ^\n"),
    dict(name="check_string_library", args=["-c", "prog.bas"],
         program='PRINT LEFT$("hello", 2)\n', quiet=True,
         out="prog.bas:1:7: warning: LEFT$ is a function of the string library, which is off: "
             "without it the call fails with 7; run with zurun -t (a host: "
             "zudll_openstrings)\n", err=""),
    dict(name="check_string_library_on", args=["-c", "-t", "prog.bas"],
         program='PRINT LEFT$("hello", 2)\n', quiet=True, out="", err=""),
    # A misspelled scalar; a comment declares what the host sets, and the
    # variables the demonstration functions write are the runner's.
    dict(name="check_misspelled_variable", args=["-c", "prog.bas"],
         program="REM HOST LIMIT%\nCOUTN% = COUNT% + 1\nPRINT COUTN% + LIMIT%\n"
                 "X = USER_FUN1(1)\nPRINT VARFORUSERFUN1\n", quiet=True,
         out="prog.bas:2:10: warning: COUNT% is read but assigned nowhere in the program, so "
             "reading it fails with 7 (a misspelling?); a variable the host sets is declared "
             "with REM HOST COUNT%\n", err=""),
    # An apostrophe in a REM that a later quote closes: the load fails at
    # the later line, the warning is at the REM's.
    dict(name="check_rem_apostrophe", args=["-c", "prog.bas"],
         program="REM it's here\nPRINT 1\nPRINT \"don't stop\"\n", quiet=True, status=106,
         out="prog.bas:1:7: warning: this string, opened in a REM, runs on to line 3: the words "
             "of a REM are read as program text, and an apostrophe or a quote in them opens a "
             "string; rewrite or remove it\n"
             "prog.bas:3:18: error: String do not have right quote\n", err=""),
    # Values typed on one line: what one INPUT leaves, the next reads.
    dict(name="input_values_on_one_line", args=["-q", "prog.bas"],
         program="INPUT A\nPRINT A\nINPUT B\nPRINT B\n", stdin="1 2\n", quiet=True,
         out="1\n2\n", err=""),
    # Switches: the attached form stays the only one, unknown letters stay
    # ignored, and standard error says so.
    dict(name="switch_value_given_apart", args=["-q", "-o", "out.txt", "prog.bas"],
         program="PRINT 1\n", quiet=True, status=100, out="",
         err="zurun: -o takes its file attached: -oout.txt\n"
             "zurun: cannot read program file out.txt: No such file or directory\n"),
    dict(name="switch_number_given_apart", args=["-q", "-l", "1000", "prog.bas"],
         program="PRINT 1\n", quiet=True, status=105, out="",
         err="zurun: -l takes its number attached: -l1000\n"
             "zurun: -l takes a number of statements (0 for no limit), not \"\"\n"),
    dict(name="switch_unknown_ignored", args=["-q", "-x", "prog.bas"],
         program="PRINT 1\n", quiet=True, out="1\n",
         err="zurun: -x is not a switch of zurun; ignored (-? lists them)\n"),
]

TIME_LINE = re.compile(r"\n(Start|Stop) time=(\d+):(\d+):(\d+)")


def mask_times(text):
    """Replaces the clock in the two time lines, after checking that each is
    a local time printed without leading zeros."""
    def one(match):
        h, m, s = match.group(2, 3, 4)
        for part, limit in ((h, 24), (m, 60), (s, 61)):
            if int(part) >= limit or str(int(part)) != part:
                raise AssertionError(f"bad time line {match.group(0)!r}")
        return f"\n{match.group(1)} time=H:M:S"
    return TIME_LINE.sub(one, text)


def run_case(zurun, case):
    with tempfile.TemporaryDirectory(prefix="zurun-case-") as work:
        via = case.get("via")
        program = case.get("program", "").encode("latin-1")
        stdin = case.get("stdin", "").encode("latin-1")
        command = [zurun]
        env = dict(os.environ)
        if via == "fifo":
            # A writer that opens the FIFO once: a second open by the reader
            # would wait for ever, which the timeout reports.
            os.mkfifo(os.path.join(work, "prog.fifo"))
            writer = subprocess.Popen(
                ["sh", "-c", 'cat > prog.fifo'], cwd=work, stdin=subprocess.PIPE)
            writer.stdin.write(program)
            writer.stdin.close()
        elif via == "stdin":
            stdin = program
        elif via == "procsub":
            with open(os.path.join(work, "prog.bas"), "wb") as f:
                f.write(program)
            command = ["bash", "-c", f'"{zurun}" -q <(cat prog.bas)']
        elif via == "script":
            path = os.path.join(work, "prog.bas")
            with open(path, "wb") as f:
                f.write(program)
            os.chmod(path, 0o755)
            env["PATH"] = os.path.dirname(zurun) + os.pathsep + env.get("PATH", "")
            command = ["./prog.bas"]
        elif "program" in case:
            with open(os.path.join(work, "prog.bas"), "wb") as f:
                f.write(program)
        for name, text in case.get("files", {}).items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(text.encode("latin-1"))
        args = [a.replace("{work}", work) for a in case["args"]]
        proc = subprocess.run(command + args, cwd=work, input=stdin, env=env,
                              capture_output=True, timeout=60)
        if via == "fifo":
            writer.wait(timeout=60)
        out = proc.stdout.decode("latin-1")
        err = proc.stderr.decode("latin-1")
        problems = []
        if case.get("quiet"):
            rest = out
        else:
            head, sep, rest = out.partition(BANNER_END)
            if not sep or not head.startswith("\n") or not re.search(r"v1\.50.*\n.*v1\.00", head, re.S):
                problems.append("banner missing or not the interpreter's and library's texts")
            try:
                rest = mask_times(rest)
            except AssertionError as failure:
                problems.append(str(failure))
        if "out_re" in case:
            if not re.fullmatch(case["out_re"], rest):
                problems.append(f"standard output {rest!r} does not match {case['out_re']!r}")
        elif rest != case["out"]:
            want = case["out"]
            diff = difflib.unified_diff(want.splitlines(True), rest.splitlines(True),
                                        "expected", "zurun", lineterm="")
            problems.append("standard output differs:\n" + "".join(diff)
                            + f"\nexpected {want!r}\nzurun    {rest!r}")
        if "err" in case and err != case["err"]:
            problems.append(f"standard error differs:\nexpected {case['err']!r}\nzurun    {err!r}")
        status = case.get("status", 0)
        if proc.returncode != status:
            problems.append(f"exit status {proc.returncode}, expected {status}")
        for name, text in case.get("expect_files", {}).items():
            path = os.path.join(work, name)
            got = open(path, "rb").read().decode("latin-1") if os.path.exists(path) else None
            if got != text:
                problems.append(f"{name} holds {got!r}, expected {text!r}")
        if problems and proc.stderr:
            problems.append("standard error:\n" + proc.stderr.decode("latin-1"))
        return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--zurun")
    parser.add_argument("--case")
    opts = parser.parse_args()
    if opts.list:
        print("\n".join(c["name"] for c in CASES))
        return 0
    case = next((c for c in CASES if c["name"] == opts.case), None)
    if case is None or not opts.zurun:
        parser.error("need --zurun and a known --case")
    problems = run_case(os.path.abspath(opts.zurun), case)
    for p in problems:
        print(p)
    print(f"{case['name']}: {'failed' if problems else 'passed'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
