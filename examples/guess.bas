REM guess.bas - a number guessing game. Type any number to shuffle, then
REM guess the secret number from 1 to 100; the game answers higher or lower.
REM Type 0 to give up. The game also gives up when the input runs out (the
REM end of standard input or of an -r file): INPUT then assigns nothing, so
REM GUESS% keeps the 0 it was given just before.
PRINT "Type any number to shuffle:"
SEED% = 0
INPUT SEED%
REM one step of a linear congruential generator turns the seed into the
REM secret; integers wrap around, so the remainder may come out negative
R% = SEED% * 1103515245 + 12345
R% = R% / 65536
R% = R% - R% / 100 * 100
IF R% < 0 THEN R% = -R%
SECRET% = R% + 1
TRIES% = 0
PRINT "I am thinking of a number from 1 to 100."

10 PRINT "Your guess:"
GUESS% = 0
INPUT GUESS%
IF GUESS% = 0 THEN GOTO 90
TRIES% = TRIES% + 1
IF GUESS% < SECRET% THEN PRINT GUESS%; " is too low, go higher."
IF GUESS% > SECRET% THEN PRINT GUESS%; " is too high, go lower."
IF GUESS% <> SECRET% THEN GOTO 10
PRINT "Right, it is "; SECRET%; "! You needed "; TRIES%; " tries."
END

90 PRINT "You gave up. The number was "; SECRET%; "."
