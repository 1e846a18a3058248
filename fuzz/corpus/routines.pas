var a, b: Integer; r: Double;
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Fib := Fib(n - 1) + Fib(n - 2);
end;
procedure Swap(var x, y: Integer);
var t: Integer;
begin
  t := x; x := y; y := t;
end;
begin
  a := Fib(10); b := 2;
  Swap(a, b);
  r := a / b;
  CANTIDAD := r;
end.
