var i, h, m, s, ms: Integer; w: Word; b: Byte; c: Char; t: String; ok: Boolean;
begin
  i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); b := 250; Inc(b, 5);
  c := Chr(Ord('a') + 1); c := Succ(c); c := Pred(c); ok := Odd(i) and Succ(False);
  DecodeTime(Now + EncodeTime(1, 2, 3, 4), h, m, s, ms);
  DecodeDate(Date, w, h, m);
  case ok of
    True: t := #65#66'c';
    False: t := 'no';
  end;
  case i > 3 of False..True: Inc(i) end;
  IMPORTE := i + h + m + s + ms + w + b + Ord(c) + Length(t);
end.
