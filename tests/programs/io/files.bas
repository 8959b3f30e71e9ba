REM files.bas - PRINT # writes a channel's file, INPUT # reads it back and
REM keeps the file's position between statements; CLOSE, KILL and reuse
OPEN "out.txt" FOR OUTPUT AS FILE #1
PRINT #1, 5
PRINT #1; "'abc'", 2.5
PRINT #1; 7
PRINT #1; 8, 9
CLOSE #1
OPEN "out.txt" FOR INPUT AS FILE #2
INPUT #2, A, B$, C
PRINT A; " "; B$; " "; C
REM the next INPUT continues exactly where the last one stopped
INPUT #2 D
PRINT D
REM the file ends before K: K keeps its value and no error is raised
K = 99
INPUT #2, E, F, K
PRINT E; " "; F; " "; K
CLOSE
REM channels 0 and 256 share a bucket and are both usable
OPEN "zero.txt" FOR OUTPUT AS FILE #0
OPEN "big.txt" FOR OUTPUT AS FILE #256
PRINT #0; 1
PRINT #256; 2
CLOSE 0, #256
REM a float channel number is truncated: 2.9 is channel 2
OPEN "zero.txt" FOR INPUT AS FILE #1
OPEN "big.txt" FOR INPUT AS FILE #2.9
INPUT #1, Z0
INPUT #2, Z1
PRINT Z0; " "; Z1
REM opening a number again first closes its file, with what it still held
OPEN "again.txt" FOR OUTPUT AS FILE #3
PRINT #3; "'first'";
OPEN "again.txt" FOR INPUT AS FILE #3
INPUT #3, W$
PRINT W$
REM KILL deletes both files; a missing file is no error
CLOSE
KILL "zero.txt", "big.txt"
KILL "never.txt"
OPEN "zero.txt" FOR INPUT AS FILE #4
Q = 5
INPUT #4, Q
PRINT Q
REM an empty file reads as the end at once; line ends may be CR LF
OPEN "empty.dat" FOR INPUT AS FILE #5
INPUT #5, Q
OPEN "crlf.dat" FOR INPUT AS FILE #6
INPUT #6, R, S, T$
PRINT Q; " "; R; " "; S; " "; T$
REM STOP closes every channel: output still pending reaches the file
OPEN "pending.txt" FOR OUTPUT AS FILE #1
PRINT #1; 42;
STOP
OPEN "pending.txt" FOR INPUT AS FILE #1
INPUT #1, P
PRINT P
