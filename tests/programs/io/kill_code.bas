REM kill_code.bas - KILL run again from its code deletes its file every
REM pass: the channel opened on it afterwards for INPUT reads nothing
FOR I% = 1 TO 3
OPEN "k.txt" FOR OUTPUT AS FILE #1
PRINT #1; I% * 7
CLOSE #1
OPEN "k.txt" FOR INPUT AS FILE #2
INPUT #2, A
CLOSE #2
KILL "k.txt"
B = -1
OPEN "k.txt" FOR INPUT AS FILE #3
INPUT #3, B
CLOSE #3
PRINT A; B
NEXT I%
