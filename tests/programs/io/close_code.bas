REM close_code.bas - CLOSE run again from its code closes its channels in
REM order, a channel not open is no error, and a channel's expression that
REM fails after the first channel closed it: the error and its place are
REM reading's
FOR I% = 1 TO 3
OPEN "c.txt" FOR OUTPUT AS FILE #I%
PRINT #I%; I% * 11
CLOSE #I%, 9, #I% + 10
OPEN "c.txt" FOR INPUT AS FILE #1
INPUT #1, A
CLOSE 1
PRINT A
NEXT I%
Z% = 3
FOR I% = 1 TO 4
Z% = Z% - 1
OPEN "d.txt" FOR OUTPUT AS FILE #2
PRINT #2; I%
CLOSE #2, 6 / Z%
OPEN "d.txt" FOR INPUT AS FILE #3
INPUT #3, B
CLOSE #3
PRINT B
NEXT I%
