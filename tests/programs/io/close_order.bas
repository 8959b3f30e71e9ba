REM close_order.bas - the channels open when a program stops close in one
REM fixed order (by the low byte of the number mod 111, newest first),
REM which two channels writing one file show: with their output still
REM pending (no line end), the file keeps what the last one to close wrote
OPEN "one.txt" FOR OUTPUT AS FILE #2
OPEN "one.txt" FOR OUTPUT AS FILE #1
PRINT #1; 11;
PRINT #2; 22;
OPEN "two.txt" FOR OUTPUT AS FILE #3
OPEN "two.txt" FOR OUTPUT AS FILE #114
PRINT #3; 33;
PRINT #114; 44;
OPEN "three.txt" FOR OUTPUT AS FILE #261
OPEN "three.txt" FOR OUTPUT AS FILE #5
PRINT #261; 55;
PRINT #5; 66;
OPEN "four.txt" FOR OUTPUT AS FILE #189
OPEN "four.txt" FOR OUTPUT AS FILE #300
PRINT #189; 77;
PRINT #300; 88;
STOP
OPEN "one.txt" FOR INPUT AS FILE #1
OPEN "two.txt" FOR INPUT AS FILE #2
OPEN "three.txt" FOR INPUT AS FILE #3
OPEN "four.txt" FOR INPUT AS FILE #4
INPUT #1, A
INPUT #2, B
INPUT #3, C
INPUT #4, D
PRINT A; " "; B; " "; C; " "; D
